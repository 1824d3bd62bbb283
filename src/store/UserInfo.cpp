#include "store/UserInfo.h"

#include "platform/core/FileStamp.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/CredentialStore.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMutex>

#include <array>
#include <utility>

Q_LOGGING_CATEGORY(lcUserInfo, "lanyu.store.userinfo")

namespace {

// One read-change-write of the record at a time in this process: the sign-in
// queue and the main thread both write it. The mutex guards the copy below too.
QMutex &recordMutex()
{
    static QMutex mutex;
    return mutex;
}

// The record as last read or written, with the stamp of the file it came
// from: every command reads it twice (the session gate and the envelope), and
// the file changes only with a sign-in or a login. A file changed by anyone
// else has another stamp and is read again.
struct KnownRecord
{
    bool known = false;
    QString path;
    std::optional<FileStamp> stamp; // none: there was no file
    std::optional<UserInfo> record;
};

KnownRecord &knownRecord()
{
    static KnownRecord known;
    return known;
}

std::optional<UserInfo> readUnlocked()
{
    KnownRecord &known = knownRecord();
    const QString path = UserInfo::archivePath();
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    if (known.known && known.path == path && known.stamp == stamp)
        return known.record;
    // A change between the stamp and the read leaves a stamp older than the
    // file: the next call reads again.
    known = KnownRecord{true, path, stamp, KeyedArchiver::unarchiveObjectWithFile<UserInfo>(path)};
    return known.record;
}

// Older builds kept the own-account password: in the archive (it goes with
// this write, which never encodes it) and in the credential store, where
// only an own-account reader can have one. That one is deleted once; asking
// the store for anyone else would load it for every sign-in.
void removeOldPassword(const UserInfo &record)
{
    UserDefaults &defaults = UserDefaults::standard();
    const bool ownAccount = !record.systemUserId.isEmpty() || !record.systemUID.isEmpty();
    if (!record.hadStoredPassword &&
        (!ownAccount || defaults.boolForKey(QLatin1String(UserInfo::oldPasswordRemovedKey))))
        return;
    const CredentialStore::Result result = CredentialStore::shared()->removeSecret(UserInfo::passwordCredentialKey());
    if (result.status == CredentialStore::Status::Ok || result.status == CredentialStore::Status::NotFound)
        defaults.setBool(true, QLatin1String(UserInfo::oldPasswordRemovedKey));
    else if (result.status != CredentialStore::Status::NoService) // without a service: tried again next time
        qCWarning(lcUserInfo) << "an old password could not be deleted from the credential store:" << result.errorText;
}

bool writeUnlocked(const UserInfo &record)
{
    removeOldPassword(record);
    KeyedArchive coder;
    record.encodeWithCoder(coder);
    const QString path = UserInfo::archivePath();
    std::optional<FileStamp> written;
    const bool archived = KeyedArchiver::archiveRootObject(coder, path, &written);
    KnownRecord &known = knownRecord();
    known = KnownRecord();
    if (archived && written) {
        // The record as a read of the new file gives it.
        UserInfo back;
        back.initWithCoder(KeyedArchive::fromFileData(coder.toFileData()).value_or(KeyedArchive()));
        known = KnownRecord{true, path, written, back};
    }
    return archived;
}

// The text fields, by archive key, in declaration order.
constexpr auto textFields = std::to_array<std::pair<const char *, QString UserInfo::*>>({
    {"userId", &UserInfo::userId},
    {"sessionId", &UserInfo::sessionId},
    {"signature", &UserInfo::signature},
    {"userName", &UserInfo::userName},
    {"weiboUserid", &UserInfo::weiboUserid},
    {"weiboAccessToken", &UserInfo::weiboAccessToken},
    {"weiboPortraitsImage", &UserInfo::weiboPortraitsImage},
    {"weiboUserName", &UserInfo::weiboUserName},
    {"weiboUID", &UserInfo::weiboUID},
    {"qqOpenId", &UserInfo::qqOpenId},
    {"qqAccessToken", &UserInfo::qqAccessToken},
    {"qqPortraitsImage", &UserInfo::qqPortraitsImage},
    {"qqUserName", &UserInfo::qqUserName},
    {"qqUID", &UserInfo::qqUID},
    {"weiXinUserName", &UserInfo::weiXinUserName},
    {"weiXinPortraitsImage", &UserInfo::weiXinPortraitsImage},
    {"weiXinUID", &UserInfo::weiXinUID},
    {"systemUserId", &UserInfo::systemUserId},
    {"systemUID", &UserInfo::systemUID},
});

constexpr auto dateFields = std::to_array<std::pair<const char *, QDateTime UserInfo::*>>({
    {"weiboExpirationDate", &UserInfo::weiboExpirationDate},
    {"qqExpirationDate", &UserInfo::qqExpirationDate},
});

} // namespace

QString UserInfo::passwordCredentialKey()
{
    return QStringLiteral("systemPwd");
}

QString UserInfo::archivePath()
{
    return QDir(Sandbox::documentsDirectory()).filePath(QStringLiteral("userInfo.archiver"));
}

std::optional<UserInfo> UserInfo::readUserInfo()
{
    QMutexLocker lock(&recordMutex());
    return readUnlocked();
}

bool UserInfo::writeUserInfo(const UserInfo &record)
{
    QMutexLocker lock(&recordMutex());
    return writeUnlocked(record);
}

bool UserInfo::updateUserInfo(const std::function<void(UserInfo &)> &change)
{
    QMutexLocker lock(&recordMutex());
    UserInfo record = readUnlocked().value_or(UserInfo());
    change(record);
    return writeUnlocked(record);
}

QString UserInfo::description() const
{
    return QStringLiteral("UserInfo(userId=%1, loginStaus=%2, systemUserId=%3, systemUID=%4)")
        .arg(userId)
        .arg(loginStaus)
        .arg(systemUserId, systemUID);
}

void UserInfo::encodeWithCoder(KeyedArchive &coder) const
{
    for (const auto &[key, field] : textFields) {
        if (!(this->*field).isNull())
            coder.encodeObject(QLatin1String(key), this->*field);
    }
    for (const auto &[key, field] : dateFields) {
        if ((this->*field).isValid())
            coder.encodeObject(QLatin1String(key), this->*field);
    }
    coder.encodeInt64(QStringLiteral("loginStaus"), loginStaus);
    coder.encodeInt64(QStringLiteral("inclusive"), inclusive);
    coder.encodeInteger(QStringLiteral("fans"), fans);
    coder.encodeInteger(QStringLiteral("influence"), influence);
    coder.encodeInteger(QStringLiteral("ranking"), ranking);
}

void UserInfo::initWithCoder(const KeyedArchive &coder)
{
    for (const auto &[key, field] : textFields) {
        if (coder.containsValueForKey(QLatin1String(key)))
            this->*field = coder.decodeString(QLatin1String(key));
    }
    for (const auto &[key, field] : dateFields)
        this->*field = coder.decodeDateTime(QLatin1String(key));
    loginStaus = int(coder.decodeInt64(QStringLiteral("loginStaus")));
    inclusive = int(coder.decodeInt64(QStringLiteral("inclusive")));
    fans = coder.decodeInteger(QStringLiteral("fans"));
    influence = coder.decodeInteger(QStringLiteral("influence"));
    ranking = coder.decodeInteger(QStringLiteral("ranking"));
    // Older builds kept the password here; the next write leaves it out.
    hadStoredPassword = coder.containsValueForKey(QStringLiteral("systemPwd"));
}
