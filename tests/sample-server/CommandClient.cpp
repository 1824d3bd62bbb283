/*
 * A test client for the sample server. send wraps fields with envelope and posts the result. The
 * envelope's header holds the current session, a timestamp, the msgCode and version numbers, and
 * its body holds the sign, userId and the fields. signIn posts a fixed 1001 envelope and stores
 * the session and userId that later sends use. post, get and control resolve their paths against
 * the server's base URL, and each ends in wait. wait blocks on a local event loop and copies the
 * finished reply into a Reply value.
 */
#include "CommandClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

QByteArray CommandClient::Reply::header(const QByteArray &name) const
{
    // Header names are compared without case. The first match wins, and a missing header gives an
    // empty array.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

CommandClient::CommandClient(const lanyu::test::SampleServer &server)
    : m_server(server)
{}

CommandClient::Reply CommandClient::send(int msgCode, const QJsonObject &fields)
{
    return post(envelope(msgCode, fields));
}

QByteArray CommandClient::envelope(int msgCode, const QJsonObject &fields) const
{
    QJsonObject body{{QStringLiteral("sign"), QLatin1String(kSign)}, {QStringLiteral("userId"), userId}};
    // Fields go in after sign and userId, so a field with either key overrides it.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        body.insert(it.key(), it.value());
    const QJsonObject header{
        {QStringLiteral("sessionId"), session},
        {QStringLiteral("dateTime"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))},
        {QStringLiteral("msgCode"), msgCode},
        {QStringLiteral("version"), QStringLiteral("1.0")},
        {QStringLiteral("clientVersion"), 100}};
    return QJsonDocument(QJsonObject{{QStringLiteral("header"), header}, {QStringLiteral("body"), body}}).toJson();
}

bool CommandClient::signIn(const QString &sn, int type)
{
    // Cleared first, so a failed sign-in leaves no old session behind for send.
    session.clear();
    // The sign-in envelope uses an empty session and a fixed timestamp rather than the current
    // time.
    const QJsonObject header{{QStringLiteral("sessionId"), QString()},
                             {QStringLiteral("dateTime"), QStringLiteral("20261214080000")},
                             {QStringLiteral("msgCode"), 1001},
                             {QStringLiteral("version"), QStringLiteral("1.0")},
                             {QStringLiteral("clientVersion"), 100}};
    const QJsonObject body{{QStringLiteral("sign"), QLatin1String(kSign)},
                           {QStringLiteral("sn"), sn},
                           {QStringLiteral("appVersion"), QStringLiteral("100")},
                           {QStringLiteral("type"), type}};
    const Reply reply =
        post(QJsonDocument(QJsonObject{{QStringLiteral("header"), header}, {QStringLiteral("body"), body}}).toJson());
    session = reply.json.value(QLatin1String("header")).toObject().value(QLatin1String("sessionId")).toString();
    userId = reply.body().value(QLatin1String("userId")).toInt();
    // A missing userId reads as 0, so success needs both a session and a positive id.
    return !session.isEmpty() && userId > 0;
}

CommandClient::Reply CommandClient::post(const QByteArray &raw, const QByteArray &contentType)
{
    // Every command goes to one servlet path, resolved against the server's base URL.
    QNetworkRequest request(m_server.baseUrl().resolved(QUrl(QStringLiteral("reader-web/servlet/MyServlet.do"))));
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setRawHeader("Accept", "application/json");
    return wait(m_nam.post(request, raw));
}

CommandClient::Reply CommandClient::get(const QString &pathAndQuery,
                                        const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(m_server.baseUrl().resolved(QUrl(pathAndQuery)));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // The tests look at ETags and ranges themselves.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return wait(m_nam.get(request));
}

CommandClient::Reply CommandClient::control(const QString &what, const QJsonDocument &document)
{
    // Control paths sit under __control/. A null document means GET, and any other document is
    // POSTed as JSON.
    const QUrl url = m_server.baseUrl().resolved(QUrl(QStringLiteral("__control/") + what));
    if (document.isNull())
        return wait(m_nam.get(QNetworkRequest(url)));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    return wait(m_nam.post(request, document.toJson()));
}

CommandClient::Reply CommandClient::wait(QNetworkReply *reply)
{
    // A reply that has already finished skips the loop.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // After 20 s the loop quits anyway and the reply is read as it stands.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Reply out;
    out.error = reply->error();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    out.bytes = reply->readAll();
    // If the bytes are not a JSON object, json stays empty.
    out.json = QJsonDocument::fromJson(out.bytes).object();
    out.headers = reply->rawHeaderPairs();
    // The reply belongs to m_nam, so it is freed later from the event loop.
    reply->deleteLater();
    return out;
}
