#include "store/UserInfo.h"

#include "platform/core/FileStamp.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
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

// The archive never holds the password: a password in the record (set by a
// login, or read from an archive written before the credential store) goes
// to the protected store instead. Without a store there is no fallback.
bool writeUnlocked(const UserInfo &record)
{
    bool secretStored = true;
    if (!record.systemPwd.isEmpty()) {
        const CredentialStore::Result result =
            CredentialStore::shared()->writeSecret(UserInfo::passwordCredentialKey(), record.systemPwd);
        if (!result.ok()) {
            qCWarning(lcUserInfo) << "the own-account password could not be stored:" << result.errorText;
            secretStored = false;
        }
    }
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
    return archived && secretStored;
}

// The text fields, by archive key, in declaration order (systemPwd apart).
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
    // Archives written before the credential store kept the password here;
    // it moves to the store at the next write.
    systemPwd = coder.decodeString(QStringLiteral("systemPwd"));
}
