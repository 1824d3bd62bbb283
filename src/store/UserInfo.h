#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class KeyedArchive;

// The login record: the server session, who is logged in and how. Every user
// reads the archive, changes the copy and writes it back whole. The process
// keeps the record it last read or wrote, and reads the file again only when
// the file has changed since.
//
// The own-account password is never kept: not in the archive, not in the
// credential store. One that older builds left ("systemPwd" in the archive or
// in the credential store) is deleted at the next write.
class UserInfo
{
public:
    // Login kinds of loginStaus.
    enum LoginKind { LoginNone = 0, LoginWeibo = 32, LoginQQ = 48, LoginWeiXin = 49, LoginSystem = 50 };

    QString userId;
    QString sessionId; // empty: the next command signs in first
    int loginStaus = LoginNone;
    int inclusive = 0;
    qint64 fans = 0;
    qint64 influence = 0;
    qint64 ranking = 0;
    QString signature;
    QString userName;
    QString weiboUserid;
    QString weiboAccessToken;
    QDateTime weiboExpirationDate;
    QString weiboPortraitsImage;
    QString weiboUserName;
    QString weiboUID;
    QString qqOpenId;
    QString qqAccessToken;
    QDateTime qqExpirationDate;
    QString qqPortraitsImage;
    QString qqUserName;
    QString qqUID;
    QString weiXinUserName;
    QString weiXinPortraitsImage;
    QString weiXinUID;
    QString systemUserId;
    QString systemUID;
    // Read only: the archive held a password written by an older build.
    bool hadStoredPassword = false;

    // "userInfo.archiver" in the Documents folder.
    static QString archivePath();
    // Where older builds kept the own-account password in the credential store.
    static QString passwordCredentialKey();
    // Set once the credential store's old password has been deleted.
    static constexpr auto oldPasswordRemovedKey = "MRVTQ_DEFAULT_STORED_OLD_PASSWORD_REMOVED";

    // The record from the archive; none when there is no file or it cannot
    // be decoded.
    static std::optional<UserInfo> readUserInfo();
    // Replaces the archive with the record; false when it could not be written
    // (the previous file stays).
    static bool writeUserInfo(const UserInfo &record);
    // Reads the record (a new empty one when there is none), lets change
    // alter it and writes it back, with no other read-change-write of the
    // record in between. Writers that own only some fields use this, so they
    // never write back older values of the others.
    static bool updateUserInfo(const std::function<void(UserInfo &)> &change);

    // Who is logged in, for logs: never the password or the session.
    QString description() const;

    // Keyed coding: every field under its own name; an old archive's
    // "systemPwd" is only noticed (hadStoredPassword), never read.
    void encodeWithCoder(KeyedArchive &coder) const;
    void initWithCoder(const KeyedArchive &coder);
};
