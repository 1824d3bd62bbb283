/*
 * Maps each login kind of a user record to its server type, social platform and identity fields,
 * and builds the exchange store's address from these. storeAddress joins the store path to the
 * data host from Settings. It takes the identity suffix from storeIdentity and hands both to
 * withIdentity, which picks the separator by what the address already holds.
 */
#include "common/LoginKinds.h"

#include "platform/core/Settings.h"
#include "platform/services/SocialClient.h"

#include <QUrl>

namespace {

constexpr auto kStorePath = "/goods/index.jhtml?client=1";

// The platform logins go through the social client by these numbers; QQ's
// login is served by its QZone connector and WeChat's by its moments one.
const LoginKind kKinds[] = {
    {UserInfo::LoginWeibo, 1, SocialPlatform::Microblog, &UserInfo::weiboUID, &UserInfo::weiboUserName,
     &UserInfo::weiboPortraitsImage},
    {UserInfo::LoginQQ, 3, SocialPlatform::QZone, &UserInfo::qqUID, &UserInfo::qqUserName, &UserInfo::qqPortraitsImage},
    {UserInfo::LoginWeiXin, 5, SocialPlatform::WeChatMoments, &UserInfo::weiXinUID, &UserInfo::weiXinUserName,
     &UserInfo::weiXinPortraitsImage},
    {UserInfo::LoginSystem, 6, 0, &UserInfo::systemUID, &UserInfo::systemUserId, nullptr},
};

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

const LoginKind *LoginKinds::of(int loginStaus)
{
    // A linear search over the four kinds; the first matching loginStaus wins.
    for (const LoginKind &kind : kKinds) {
        if (kind.loginStaus == loginStaus)
            return &kind;
    }
    return nullptr;
}

QString LoginKinds::storeIdentity(const UserInfo &record)
{
    if (record.loginStaus == UserInfo::LoginNone)
        return {};
    const LoginKind *kind = of(record.loginStaus);
    // An unknown kind still gives a suffix: an empty token and type 0. The own account's token is
    // systemUID, type 6.
    const QString token = kind ? record.*(kind->uid) : QString();
    // Joined, not formatted: an encoded value holds "%" sequences of its own.
    return QStringLiteral("&userId=") + encoded(record.userId) + QStringLiteral("&token=") + encoded(token) +
           QStringLiteral("&type=") + QString::number(kind ? kind->serverType : 0);
}

QString LoginKinds::withIdentity(const QString &address, const QString &identity)
{
    // Examples: "a/index.jhtml?client=1" with "&userId=u" gives "a/index.jhtml?client=1&userId=u".
    // "page.html" gives "page.html?userId=u", and "x#f" gives "x#f&userId=u".
    if (identity.isEmpty() || address.contains(QLatin1Char('#')))
        return address + identity;
    const QStringView fields = QStringView(identity).mid(identity.startsWith(QLatin1Char('&')) ? 1 : 0);
    if (!address.contains(QLatin1Char('?')))
        return address + QLatin1Char('?') + fields;
    if (address.endsWith(QLatin1Char('?')))
        return address + fields;
    return address + QLatin1Char('&') + fields;
}

QString LoginKinds::storeAddress(const UserInfo &record)
{
    return withIdentity(Settings::shared().dataBaseAddress() + QLatin1String(kStorePath), storeIdentity(record));
}
