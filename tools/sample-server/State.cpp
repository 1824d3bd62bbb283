/*
 * Keeps all of the server's runtime state behind the single m_mutex. Sign-in and login map a
 * (type, identity) key to a user id and hand out random hex session ids. Registration consumes a
 * per-session verification code and stores only salted PBKDF2 digests. award and tasks count task
 * completions, with daily limits reset when the date changes and one-time bonuses kept otherwise.
 * Votes, hits, collections and feedback accumulate until reset(). Helpers named ...Locked expect
 * the caller to hold m_mutex already.
 */
#include "State.h"

#include "DataSet.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace sample {
namespace {

// Each login check and each registration runs this many PBKDF2 rounds.
constexpr int kPbkdf2Iterations = 10000;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

QByteArray digestOf(const QString &password, const QByteArray &salt)
{
    // Derives a 32-byte SHA-256 PBKDF2 key from the UTF-8 password and the account's salt.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kPbkdf2Iterations,
                                              32);
}

// Compares in time independent of where the first difference lies.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // ORs the XOR of every byte pair, so the loop always runs the full length and any difference
    // leaves diff non-zero.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool validName(const QString &text)
{
    // Static, so the pattern is compiled once and shared between calls.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{6,16}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

bool isLoginType(int type)
{
    // Accepts exactly the values of LoginType; 2, 4 and anything else are rejected.
    return type == 0 || type == 1 || type == 3 || type == 5 || type == 6;
}

State::State(const DataSet &data)
    : m_data(data)
{}

void State::reset()
{
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
    m_users.clear();
    m_userByIdentity.clear();
    // The counter restarts too, so the first user created after a reset gets id 10001 again.
    m_nextUserId = 10001;
    m_accounts.clear();
    m_codes.clear();
    m_scores.clear();
    m_doneToday.clear();
    m_bonuses.clear();
    m_praised.clear();
    m_trodden.clear();
    m_collected.clear();
    m_deleted.clear();
    m_praise.clear();
    m_tread.clear();
    m_hits.clear();
    m_feedback.clear();
}

QString State::identityKey(int type, const QString &identity)
{
    // Type 3 with identity "abc" gives "3:abc", so the same identity under two login types maps to
    // two users.
    return QString::number(type) + u':' + identity;
}

QString State::newSessionLocked(int userId)
{
    // 16 random bytes become a 32-character hex session id.
    QString id = QString::fromLatin1(randomBytes(16).toHex());
    m_sessions.insert(id, userId);
    return id;
}

int State::userLocked(int type, const QString &identity)
{
    const QString key = identityKey(type, identity);
    // A known key returns its existing user; otherwise a new user is created with the next id and
    // no nickname.
    if (const auto it = m_userByIdentity.constFind(key); it != m_userByIdentity.constEnd())
        return it.value();
    User user{m_nextUserId++, type, identity, {}};
    m_users.insert(user.id, user);
    m_userByIdentity.insert(key, user.id);
    return user.id;
}

State::SignIn State::signIn(int type, const QString &identity)
{
    std::lock_guard lock(m_mutex);
    // A renewal of an own-account or platform login keeps that user; an
    // identity the server has never seen logged in signs in anonymously.
    int userType = type;
    // For example, signIn(5, "x") with no user under "5:x" yet finds or creates the anonymous user
    // "0:x" instead.
    if (type != 0 && !m_userByIdentity.contains(identityKey(type, identity)))
        userType = 0;
    const int userId = userLocked(userType, identity);
    return {newSessionLocked(userId), userId};
}

std::optional<int> State::userOfSession(const QString &sessionId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.constFind(sessionId);
    if (it == m_sessions.constEnd())
        return std::nullopt;
    return it.value();
}

void State::endSession(const QString &sessionId)
{
    std::lock_guard lock(m_mutex);
    m_sessions.remove(sessionId);
    m_codes.remove(sessionId);
}

void State::expireAllSessions()
{
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
    m_codes.clear();
}

int State::sessionCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_sessions.size());
}

QString State::issueVerificationCode(const QString &sessionId)
{
    // bounded(10000) yields 0..9999, zero-padded to four digits, so 42 becomes "0042"; the code is
    // generated before the lock is taken.
    QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
    std::lock_guard lock(m_mutex);
    m_codes.insert(sessionId, code);
    return code;
}

Registration State::registerAccount(const QString &sessionId, const QString &uid, const QString &tel,
                                    const QString &pwd, const QString &code)
{
    static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
    std::lock_guard lock(m_mutex);
    // A code is good for one attempt: the form fetches a new one after each.
    const QString expected = m_codes.take(sessionId);
    // An empty expected value means no code was issued for this session.
    if (expected.isEmpty() || code != expected)
        return Registration::BadCode;
    // uid and pwd must be 6 to 16 ASCII letters or digits; tel must be 11 digits starting with 1
    // and then 3 to 9.
    if (!validName(uid) || !validName(pwd) || !mobile.match(tel).hasMatch())
        return Registration::BadInput;
    if (m_accounts.contains(uid))
        return Registration::NameTaken;
    Account account;
    account.tel = tel;
    account.salt = randomBytes(16);
    account.digest = digestOf(pwd, account.salt);
    m_accounts.insert(uid, account);
    return Registration::Registered;
}

OwnLogin State::checkOwnLogin(const QString &uid, const QString &password) const
{
    // Copies the account under the lock, so the slow PBKDF2 step below runs without holding the
    // mutex.
    Account account;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_accounts.constFind(uid);
        if (it == m_accounts.constEnd())
            return OwnLogin::UnknownUser;
        account = it.value();
    }
    return sameBytes(digestOf(password, account.salt), account.digest) ? OwnLogin::Accepted : OwnLogin::WrongPassword;
}

State::SignIn State::login(const QString &oldSession, int type, const QString &identity, const QString &nickName)
{
    std::lock_guard lock(m_mutex);
    // The old session and its code are dropped first; an unknown oldSession is simply a no-op.
    m_sessions.remove(oldSession);
    m_codes.remove(oldSession);
    const int userId = userLocked(type, identity);
    // Each login overwrites the stored nickname with the one given.
    m_users[userId].nickName = nickName;
    return {newSessionLocked(userId), userId};
}

void State::rollDayLocked() const
{
    // Runs under the caller's lock; m_day and m_doneToday are mutable so that the const tasks()
    // can roll the day too.
    const QDate today = QDate::currentDate();
    if (m_day != today) {
        m_day = today;
        m_doneToday.clear();
    }
}

Award State::award(int userId, int scoreType, qint64 articleId)
{
    Q_UNUSED(articleId)
    const std::optional<Task> task = m_data.task(scoreType);
    if (!task)
        return {};
    std::lock_guard lock(m_mutex);
    rollDayLocked();
    // A limit of 0 marks a one-time bonus per user and score type; otherwise the limit caps
    // completions per day, so with limit 3 the fourth call on one day returns an uncredited Award.
    if (task->limit == 0) {
        if (m_bonuses.contains({userId, scoreType}))
            return {};
        m_bonuses.insert({userId, scoreType});
    } else {
        // operator[] inserts a zero count for a first completion.
        int &done = m_doneToday[{userId, scoreType}];
        if (done >= task->limit)
            return {};
        ++done;
    }
    m_scores[userId] += task->score;
    return {true, task->score};
}

int State::score(int userId) const
{
    std::lock_guard lock(m_mutex);
    return m_scores.value(userId);
}

QList<TaskProgress> State::tasks(int userId) const
{
    std::lock_guard lock(m_mutex);
    rollDayLocked();
    QList<TaskProgress> list;
    // Only limited tasks are listed, so one-time bonuses never show as progress.
    for (const Task &task : m_data.tasks()) {
        if (task.limit > 0)
            list << TaskProgress{task.desc, m_doneToday.value({userId, task.scoreType}), task.limit, task.score};
    }
    return list;
}

int State::openTasks(int userId) const
{
    int open = 0;
    // tasks() takes the lock itself, which is why this function does not.
    for (const TaskProgress &task : tasks(userId))
        open += task.done < task.limit ? 1 : 0;
    return open;
}

std::optional<int> State::storeScore(int userId, const QString &token) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_users.constFind(userId);
    // Only a non-anonymous user whose stored identity equals the non-empty token gets a score
    // back.
    if (it == m_users.constEnd() || it->type == 0 || token.isEmpty() || it->identity != token)
        return std::nullopt;
    return m_scores.value(userId);
}

bool State::vote(int userId, qint64 articleId, Vote vote)
{
    std::lock_guard lock(m_mutex);
    // A user has one vote per article, praise or tread, and it cannot be changed.
    if (m_praised.contains({userId, articleId}) || m_trodden.contains({userId, articleId}))
        return false;
    if (vote == Vote::Praise) {
        m_praised.insert({userId, articleId});
        ++m_praise[articleId];
    } else {
        m_trodden.insert({userId, articleId});
        ++m_tread[articleId];
    }
    return true;
}

int State::praiseDelta(qint64 articleId) const
{
    std::lock_guard lock(m_mutex);
    return m_praise.value(articleId);
}

int State::treadDelta(qint64 articleId) const
{
    std::lock_guard lock(m_mutex);
    return m_tread.value(articleId);
}

void State::hit(qint64 articleId, int count)
{
    std::lock_guard lock(m_mutex);
    m_hits[articleId] += count;
}

int State::hitDelta(qint64 articleId) const
{
    std::lock_guard lock(m_mutex);
    return m_hits.value(articleId);
}

void State::collect(int userId, qint64 articleId)
{
    std::lock_guard lock(m_mutex);
    m_collected.insert({userId, articleId});
}

void State::deleteArticle(int userId, qint64 articleId)
{
    std::lock_guard lock(m_mutex);
    m_deleted.insert({userId, articleId});
}

void State::addFeedback(int userId, const QString &text)
{
    std::lock_guard lock(m_mutex);
    // One tab-separated "user id, text" line per entry, kept in arrival order.
    m_feedback << QStringLiteral("%1\t%2").arg(userId).arg(text);
}

QStringList State::feedback() const
{
    std::lock_guard lock(m_mutex);
    return m_feedback;
}

} // namespace sample
