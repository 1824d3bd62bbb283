// Loopback round trip of one command (1209, points and open tasks) to the
// sample server, from post to parsed reply, over one kept-alive connection:
// the floor under every server-backed figure of the app.
#include "BenchUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace {

// The first 50 round trips are timed but dropped, which warms the kept-alive connection; only the
// next 1000 feed the reported median and p99.
constexpr int kWarmUp = 50;
constexpr int kRequests = 1000;

// Builds one request document. The body starts with a fixed sign field and then takes each entry
// of fields, so a field named sign would replace it. The header carries the session, the local
// time as yyyyMMddHHmmss, the command code and fixed version values. Because the time is stamped
// here, a document built once carries that one stamp on every send.
QByteArray envelope(int msgCode, const QString &session, const QJsonObject &fields)
{
    QJsonObject body{{"sign", "LanyuBenchSign01"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        body.insert(it.key(), it.value());
    const QJsonObject header{{"sessionId", session},
                             {"dateTime", QDateTime::currentDateTime().toString("yyyyMMddHHmmss")},
                             {"msgCode", msgCode},
                             {"version", "1.0"},
                             {"clientVersion", 100}};
    return QJsonDocument(QJsonObject{{"header", header}, {"body", body}}).toJson();
}

// Blocks the caller in a local event loop until the reply finishes, while the network stack keeps
// running inside that loop. A reply that is not a JSON object, including an empty body after an
// error, yields an empty object, and main() then reads its ret as -1.
QJsonObject post(QNetworkAccessManager &nam, const QUrl &url, const QByteArray &document)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = nam.post(request, document);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return json;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 leaves the choice of port to the server, and the real address is read back from its
    // merged output.
    server.start(QStringLiteral(LANYU_SAMPLE_SERVER_PATH), {"--port", "0"});
    static const QRegularExpression listening("listening on (http://[^\\s]+)");
    QUrl base;
    QByteArray output;
    // Output is accumulated because the listening line may arrive split over several reads, and
    // each pass rematches the whole buffer. The loop gives up after 10 seconds without new output
    // and leaves base empty.
    while (base.isEmpty() && server.waitForReadyRead(10000)) {
        output += server.readAll();
        if (const QRegularExpressionMatch m = listening.match(QString::fromUtf8(output)); m.hasMatch())
            base = QUrl(m.captured(1));
    }
    if (base.isEmpty()) {
        std::fprintf(stderr, "bench_sample_server: the server did not start\n");
        return 1;
    }
    // An absolute path passed to resolved() replaces any path in base and keeps its scheme, host
    // and port.
    const QUrl url = base.resolved(QUrl("/reader-web/servlet/MyServlet.do"));

    QNetworkAccessManager nam;
    const QJsonObject signIn =
        post(nam, url, envelope(1001, {}, {{"sn", "BENCH"}, {"appVersion", "100"}, {"type", 0}}));
    // A missing header or sessionId gives an empty string, so the commands then go out with an
    // empty session.
    const QString session = signIn["header"].toObject()["sessionId"].toString();
    // The command is built once, before the loop, so the timings cover only sending, waiting and
    // parsing.
    const QByteArray command = envelope(1209, session, {});

    QList<double> samples;
    for (int i = 0; i < kWarmUp + kRequests; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QJsonObject reply = post(nam, url, command);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The default of -1 makes a missing body or ret count as a failure, and so does any
        // non-zero ret.
        if (reply["body"].toObject()["ret"].toInt(-1) != 0) {
            std::fprintf(stderr, "bench_sample_server: request %d failed\n", i);
            return 1;
        }
        if (i >= kWarmUp)
            samples << ms;
    }
    bench::report("sample-server round trip 1209 median", bench::median(samples), "ms");
    bench::report("sample-server round trip 1209 p99", bench::percentile(samples, 99), "ms");

    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
