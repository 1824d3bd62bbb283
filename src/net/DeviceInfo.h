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
    // The user id of the record's login (empty when nobody, or nobody with
    // an id, is logged in): the sign-in presents it as "sn", or the device
    // identifier when it is empty.
    static QString loginUid(const UserInfo &record);
};
