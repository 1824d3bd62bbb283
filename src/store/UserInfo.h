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
// The own-account password never reaches the archive: writeUserInfo() moves
// systemPwd into the protected credential store.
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
    QString systemPwd; // never archived; see above
    QString systemUID;

    // "userInfo.archiver" in the Documents folder.
    static QString archivePath();
    // The key of the own-account password in the credential store.
    static QString passwordCredentialKey();

    // The record from the archive; none when there is no file or it cannot
    // be decoded.
    static std::optional<UserInfo> readUserInfo();
    // Replaces the archive with the record; false when it could not be written
    // (the previous file stays) or a password in it could not be stored.
    static bool writeUserInfo(const UserInfo &record);
    // Reads the record (a new empty one when there is none), lets change
    // alter it and writes it back, with no other read-change-write of the
    // record in between. Writers that own only some fields use this, so they
    // never write back older values of the others.
    static bool updateUserInfo(const std::function<void(UserInfo &)> &change);

    // Who is logged in, for logs: never the password or the session.
    QString description() const;

    // Keyed coding: every field under its own name, except systemPwd, which
    // is only read (from archives written before the credential store).
    void encodeWithCoder(KeyedArchive &coder) const;
    void initWithCoder(const KeyedArchive &coder);
};
