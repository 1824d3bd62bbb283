#pragma once

#include "store/UserInfo.h"

#include <QString>

// What each login kind of the login record (loginStaus) is called elsewhere:
// the server's login type, the social client's platform and the record's
// identity fields of that platform (or of the own account).
struct LoginKind
{
    int loginStaus;
    int serverType;
    int platform; // 0: the own account, no platform
    QString UserInfo::*uid;
    QString UserInfo::*userName;
    QString UserInfo::*portrait; // null for the own account
};

namespace LoginKinds {

// Null for LoginNone and unknown kinds.
const LoginKind *of(int loginStaus);

// The exchange store's identity suffix for the record's login,
// "&userId=…&token=…&type=…" with each value percent-encoded; empty while
// nobody is logged in.
QString storeIdentity(const UserInfo &record);
// The exchange store's address on the data host with that suffix.
QString storeAddress(const UserInfo &record);

} // namespace LoginKinds
