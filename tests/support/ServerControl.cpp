/*
 * Drives the sample server's control endpoints for tests. start launches the server, points the
 * app's host setting at it and resets it. Each control is one blocking HTTP request through call,
 * which answers with the JSON object the server returns; the yes-or-no controls read its "ok". The
 * log readers fetch the server's request log and keep command requests by their envelope, and the
 * free functions build fault objects and pull bodies and award ids out of logged entries.
 */
#include "support/ServerControl.h"

#include "net/MRVTQHttpClient.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/services/HttpClient.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QThreadPool>
#include <QUrlQuery>

#include <algorithm>

bool ServerControl::start()
{
    if (!m_server.start())
        return false;
    // The app is pointed at the new port before the reset, and the reset's answer is start's
    // result.
    use();
    return reset();
}

void ServerControl::use()
{
    Settings::shared().setValue(Settings::AppHost, m_server.hostAndPort());
}

QJsonObject ServerControl::call(const QString &path, const QJsonValue &input)
{
    // A manager of its own, apart from the app's clients; the nested event loop blocks this call
    // but lets other events of the app run meanwhile.
    QNetworkAccessManager manager;
    QNetworkRequest request(m_server.baseUrl().resolved(QUrl(path)));
    QNetworkReply *reply = nullptr;
    // An undefined input means a GET; anything else is posted as JSON, and a value that is neither
    // array nor object posts an empty object.
    if (input.isUndefined()) {
        reply = manager.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QJsonDocument doc = input.isArray() ? QJsonDocument(input.toArray()) : QJsonDocument(input.toObject());
        reply = manager.post(request, doc.toJson(QJsonDocument::Compact));
    }
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // An answer that is not a JSON object reads as an empty object, so its "ok" reads false.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return answer;
}

namespace {
// A screen closed at the end of one test can still have a request on its way
// (signing in first, then sent from the main thread): the server would log it
// after the next test's reset. Let those requests finish, or drop them.
void settleClientRequests()
{
    TQSingleton::share()->signInSerialQueue().sync([] {});
    QCoreApplication::processEvents();
    const auto replies = [] {
        // The app's commands go through their own client; other requests through the shared one.
        return MRVTQHttpClient::shareClient()->findChildren<QNetworkReply *>() +
               HttpClient::shared()->findChildren<QNetworkReply *>();
    };
    const auto running = [&] {
        const auto list = replies();
        return std::any_of(list.cbegin(), list.cend(), [](QNetworkReply *r) { return r->isRunning(); });
    };
    // Requests still running after 3 s are aborted instead of being waited for.
    if (!QTest::qWaitFor([&] { return !running(); }, 3000)) {
        for (QNetworkReply *reply : replies())
            reply->abort();
    }
    // Answers are read on the thread pool and handed back to this thread.
    QThreadPool::globalInstance()->waitForDone(2000);
    // Delivers the answers handed back from the thread pool before the reset goes out.
    QCoreApplication::processEvents();
}
} // namespace

bool ServerControl::reset()
{
    settleClientRequests();
    // Settling first keeps late requests of the previous test out of the log this reset clears.
    return call(QStringLiteral("/__control/reset"), QJsonObject()).value(QLatin1String("ok")).toBool();
}

bool ServerControl::fault(const QJsonObject &fault)
{
    return call(QStringLiteral("/__control/fault"), fault).value(QLatin1String("ok")).toBool();
}

bool ServerControl::setVersionAnswer(const QJsonObject &answer)
{
    return call(QStringLiteral("/__control/version"), answer).value(QLatin1String("ok")).toBool();
}

bool ServerControl::expireSessions()
{
    return call(QStringLiteral("/__control/sessions/expire"), QJsonObject()).value(QLatin1String("ok")).toBool();
}

QJsonArray ServerControl::log(int msgCode)
{
    QJsonArray commands;
    const QJsonArray all =
        call(QStringLiteral("/__control/log?msgCode=%1").arg(msgCode)).value(QLatin1String("requests")).toArray();
    // Only entries with an envelope are commands; requests() keeps the others too.
    for (const QJsonValue &entry : all) {
        if (entry.toObject().contains(QLatin1String("envelope")))
            commands << entry;
    }
    return commands;
}

QJsonArray ServerControl::requests()
{
    return call(QStringLiteral("/__control/log?msgCode=0")).value(QLatin1String("requests")).toArray();
}

QJsonObject ServerControl::lastBody(int msgCode)
{
    const QJsonArray entries = log(msgCode);
    if (entries.isEmpty())
        return {};
    // The log is oldest first, so the last entry is the latest.
    return bodyOf(entries.last());
}

QJsonArray ServerControl::channels()
{
    return call(QStringLiteral("/__control/channels")).value(QLatin1String("channels")).toArray();
}

QJsonObject serverFault(const QString &kind, int msgCode, const QJsonObject &extra)
{
    QJsonObject fault = extra;
    // kind and msgCode are set after the extra fields, so they win over keys of the same name in
    // extra.
    fault.insert(QStringLiteral("kind"), kind);
    fault.insert(QStringLiteral("msgCode"), msgCode);
    return fault;
}

QJsonObject bodyOf(const QJsonValue &logged)
{
    return logged.toObject().value(QLatin1String("envelope")).toObject().value(QLatin1String("body")).toObject();
}

QList<qint64> awardsOf(ServerControl &control, int scoreType)
{
    QList<qint64> ids;
    // Entries of another score type are skipped; one without an articleId adds 0.
    for (const QJsonValue &logged : control.log(1207)) {
        const QJsonObject body = bodyOf(logged);
        if (body.value(QLatin1String("scoreType")).toInteger() == scoreType)
            ids << body.value(QLatin1String("articleId")).toInteger();
    }
    return ids;
}
