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
// The address with an identity suffix ("&…", as storeIdentity gives it)
// joined to its query: an address without a query yet starts one, so that
// the suffix does not run on into the path ("page.html&userId=…" names no
// page), and one whose query is still empty ("…?") takes the suffix without
// its "&". An address with a fragment ("#…") takes the suffix at its end, as
// it always has: there the suffix belongs to the fragment, which the page's
// own scripts read, and no path is lengthened. An empty suffix leaves the
// address as it is.
QString withIdentity(const QString &address, const QString &identity);
// The exchange store's address on the data host with that suffix.
QString storeAddress(const UserInfo &record);

} // namespace LoginKinds
