#pragma once

#include "DataSet.h"

#include <QJsonObject>
#include <QString>

#include <mutex>

namespace sample {

class State;

// One command as it arrived in the envelope.
struct CommandRequest
{
    int msgCode = 0;
    QJsonObject header;
    QJsonObject body;
    QString base; // "http://host:port" of the data host, for absolute addresses
};

struct CommandReply
{
    QString sessionId; // the reply header's "sessionId"
    QJsonObject body;  // with "ret" and "errorDesc"
};

// The application server's commands: checks the envelope and the session,
// then answers each message code with the fields the app reads.
class Commands
{
public:
    Commands(const DataSet &data, State &state);

    // A client text that every request must carry; empty: any text of 16
    // ASCII letters and digits is accepted.
    void setRequiredSign(const QString &sign) { m_requiredSign = sign; }
    void setVersionAnswer(const VersionAnswer &answer);
    VersionAnswer versionAnswer() const;

    CommandReply handle(const CommandRequest &request);

    // The JSON forms of an article in the replies (also used by tests of the
    // data set through the control endpoint).
    QJsonObject listItem(const Article &a, const QString &base) const;
    QJsonObject detailItem(const Article &a, const QString &base) const;
    QJsonObject bookItem(const Article &a, const QString &base, bool withListFields) const;

private:
    using Handler = QJsonObject (Commands::*)(const CommandRequest &, int userId);
    QJsonObject newsPage(const CommandRequest &, int userId);
    QJsonObject articleDetail(const CommandRequest &, int userId);
    QJsonObject adverts(const CommandRequest &, int userId);
    QJsonObject deleteArticle(const CommandRequest &, int userId);
    QJsonObject counters(const CommandRequest &, int userId);
    QJsonObject praiseOrTread(const CommandRequest &, int userId);
    QJsonObject feedback(const CommandRequest &, int userId);
    QJsonObject versionCheck(const CommandRequest &, int userId);
    QJsonObject startImage(const CommandRequest &, int userId);
    QJsonObject taskList(const CommandRequest &, int userId);
    QJsonObject awardPoints(const CommandRequest &, int userId);
    QJsonObject scoreAndTasks(const CommandRequest &, int userId);
    QJsonObject hitCount(const CommandRequest &, int userId);
    QJsonObject menuEntries(const CommandRequest &, int userId);
    QJsonObject bookCategories(const CommandRequest &, int userId);
    QJsonObject bookList(const CommandRequest &, int userId);
    QJsonObject topicPage(const CommandRequest &, int userId);
    QJsonObject logout(const CommandRequest &, int userId);
    QJsonObject verificationCode(const CommandRequest &, int userId);
    QJsonObject registration(const CommandRequest &, int userId);
    CommandReply signIn(const CommandRequest &);
    CommandReply login(const CommandRequest &, int userId);
    static Handler handlerOf(int msgCode);

    const DataSet &m_data;
    State &m_state;
    QString m_requiredSign;
    mutable std::mutex m_versionMutex;
    VersionAnswer m_version;
};

// The body of a refusal: "ret" with its "errorDesc".
QJsonObject refusal(int ret, const QString &errorDesc);

} // namespace sample
