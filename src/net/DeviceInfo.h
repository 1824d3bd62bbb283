#pragma once

#include <QString>

class UserInfo;

// Who this device is to the server.
class DeviceInfo
{
public:
    // Created once and kept in the user defaults under "MRVZQUniqueIdentifier":
    // a random UUID, 36 upper-case hexadecimal characters with hyphens.
    static QString deviceIdentifier();
    // The identity a sign-in presents as "sn": the logged-in platform's user
    // id, or the device identifier when nobody (or nobody with an id) is.
    static QString readIdentifier();
    // The user id of the record's login (empty when nobody, or nobody with
    // an id, is logged in).
    static QString loginUid(const UserInfo &record);
};
