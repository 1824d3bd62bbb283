#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

struct HttpReply;
class UserInfo;

// The session: signs in with command 1001 on the serial sign-in queue and
// keeps the session id and user id in the login record.
class UserInfoHelper
{
public:
    // The session gate of every command. With a session in the login record
    // the block gets true at once, on the calling thread. Otherwise a sign-in
    // of its own is queued on the sign-in queue and the block gets its outcome
    // there: true only when a session id was obtained and stored.
    static void signWithResultBlock(std::function<void(bool)> block);
    // Renews the session in the background (after a reply with "ret" 2).
    static void signIn();
    // True, after starting signIn(), when the reply's "body"."ret" is 2.
    static bool checkSessionIvalid(const QJsonObject &reply);
    // The sign-in type of a login kind: 32→1, 48→3, 49→5, 50→6, else 0.
    static int signTypeOf(int loginKind);
    // Nothing to do after a microblog login callback: the record is already written.
    static void userLogin() {}

    // Whom a sign-in speaks for: the login's sign-in type and its user id
    // (empty: the device, whose identifier then goes as "sn"), read from
    // one reading of the login record.
    struct SignInIdentity
    {
        int signType = 0;
        QString uid;
        bool operator==(const SignInIdentity &) const = default;
    };
    static SignInIdentity identityOf(const UserInfo &record);

    // The sign-in request document (pretty-printed JSON) for the identity.
    static QByteArray signInDocument(const SignInIdentity &identity);

    // What a sign-in reply carries.
    struct SignInReply
    {
        enum Kind { NoReply, Unreadable, Nothing, Parsed } kind = NoReply;
        QString sessionId; // Parsed only; null when absent
        QString userId;    // Parsed only; null when absent
    };
    static SignInReply readSignInReply(const HttpReply &reply);

private:
    static SignInIdentity currentIdentity();
    static SignInReply sendSignIn(const SignInIdentity &identity);
    // Writes the reply's session (none when it carries none) unless the
    // login is no longer the one the sign-in was sent for.
    static bool storeSession(const SignInIdentity &identity, const SignInReply &reply, bool *stale);
};
