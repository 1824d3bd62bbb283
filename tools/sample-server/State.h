#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace sample {

class DataSet;

// Login types as the sign-in and the login command send them.
enum class LoginType { Anonymous = 0, Microblog = 1, QQ = 3, WeChat = 5, OwnAccount = 6 };
bool isLoginType(int type);

struct Award
{
    bool credited = false;
    int score = 0;
};

struct TaskProgress
{
    QString desc;
    int done = 0;
    int limit = 0;
    int score = 0;
};

enum class Registration { Registered, NameTaken, BadCode, BadInput };
enum class OwnLogin { Accepted, UnknownUser, WrongPassword };

// Everything the server learns while it runs: sessions, users, accounts,
// points and counters. One lock guards it all; every member function takes
// it, so callers never hold a reference into the state.
class State
{
public:
    explicit State(const DataSet &data);

    void reset();

    // Sign-in: a session for the identity (the device id when anonymous,
    // else the platform or own-account id); the same identity keeps its user.
    struct SignIn
    {
        QString sessionId;
        int userId = 0;
    };
    SignIn signIn(int type, const QString &identity);
    std::optional<int> userOfSession(const QString &sessionId) const;
    void endSession(const QString &sessionId);
    void expireAllSessions();
    int sessionCount() const;

    // Own accounts. Passwords are kept only as salted PBKDF2 digests.
    QString issueVerificationCode(const QString &sessionId);
    Registration registerAccount(const QString &sessionId, const QString &uid, const QString &tel, const QString &pwd,
                                 const QString &code);
    OwnLogin checkOwnLogin(const QString &uid, const QString &password) const;

    // Login (1003): a new session for the user of that identity; the old one ends.
    SignIn login(const QString &oldSession, int type, const QString &identity, const QString &nickName);

    // Points.
    Award award(int userId, int scoreType, qint64 articleId);
    int score(int userId) const;
    QList<TaskProgress> tasks(int userId) const;
    int openTasks(int userId) const;
    // Score of a user named by the exchange store's query (user id and platform uid).
    std::optional<int> storeScore(int userId, const QString &token) const;

    // Counters.
    enum class Vote { Praise, Tread };
    bool vote(int userId, qint64 articleId, Vote vote); // false: this user voted already
    int praiseDelta(qint64 articleId) const;
    int treadDelta(qint64 articleId) const;
    void hit(qint64 articleId, int count);
    int hitDelta(qint64 articleId) const;
    void collect(int userId, qint64 articleId);
    void deleteArticle(int userId, qint64 articleId);
    void addFeedback(int userId, const QString &text);
    QStringList feedback() const;

private:
    struct User
    {
        int id = 0;
        int type = 0;
        QString identity;
        QString nickName;
    };
    struct Account
    {
        QString tel;
        QByteArray salt;
        QByteArray digest;
    };
    static QString identityKey(int type, const QString &identity);
    QString newSessionLocked(int userId);
    int userLocked(int type, const QString &identity);
    void rollDayLocked() const;

    const DataSet &m_data;
    mutable std::mutex m_mutex;
    QHash<QString, int> m_sessions;
    QHash<int, User> m_users;
    QHash<QString, int> m_userByIdentity;
    int m_nextUserId = 10001;
    QHash<QString, Account> m_accounts;
    QHash<QString, QString> m_codes; // session -> code
    QHash<int, int> m_scores;
    mutable QDate m_day;
    mutable QHash<QPair<int, int>, int> m_doneToday; // (user, score type) -> times
    QSet<QPair<int, int>> m_bonuses;                 // (user, score type)
    QSet<QPair<int, qint64>> m_praised, m_trodden, m_collected, m_deleted;
    QHash<qint64, int> m_praise, m_tread, m_hits;
    QStringList m_feedback;
};

} // namespace sample
