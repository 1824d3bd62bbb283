// One command round trip through the app's request path (data controller,
// session gate, envelope, shared client, reply mapping, block on the main
// thread) against the sample server, and a bare QNetworkAccessManager POST
// of the same bytes to the same endpoint, interleaved in one run. The shared
// HTTP client alone (same bytes, no session gate or reply mapping) shows
// where the difference lies. Target: the p99 of the controller's round trip
// within 1.2 times the bare one's.
#include "BenchUtil.h"

#include "net/MRVTQHttpClient.h"
#include "net/MRVTQHttpOperation.h"
#include "net/TessioBaseDataController.h"
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kMsgCode = 1219;
constexpr int kWarmUp = 50;
constexpr int kRounds = 1000;

double viaController()
{
    QEventLoop loop;
    bool ok = false;
    QElapsedTimer timer;
    timer.start();
    TessioBaseDataController().sendHttpRequestWithMsgCode(kMsgCode, {}, [&](const QJsonValue &result, const QString &) {
        ok = result.isObject();
        loop.quit();
    });
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return ok ? ms : -1;
}

double viaClient(const QByteArray &document)
{
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    MRVTQHttpClient::shareClient()->postJson(MRVTQHttpClient::endpointUrl(), document, nullptr,
                                             [&](const JsonReply &) { loop.quit(); });
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

double viaBareManager(QNetworkAccessManager &manager, const QByteArray &document)
{
    QElapsedTimer timer;
    timer.start();
    QNetworkRequest request(MRVTQHttpClient::endpointUrl());
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = manager.post(request, document);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = QJsonDocument::fromJson(reply->readAll()).isObject();
    delete reply;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("LANYU_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(LANYU_VERSION));

    QProcess server;
    const int port = bench::startSampleServer(server, QStringLiteral(LANYU_SAMPLE_SERVER_PATH));
    if (port == 0) {
        std::fprintf(stderr, "bench_request: the sample server did not start\n");
        return 1;
    }
    Settings::shared().setValue(Settings::AppHost, QStringLiteral("127.0.0.1:%1").arg(port));

    QNetworkAccessManager manager;
    QList<double> controller, bare, client;
    for (int i = 0; i < kWarmUp + kRounds; ++i) {
        // The same bytes the app sends, built once the warm-up has signed in.
        const QByteArray document =
            QJsonDocument(MRVTQHttpOperation::envelope(kMsgCode, {})).toJson(QJsonDocument::Indented);
        const double a = viaController();
        const double b = viaBareManager(manager, document);
        const double c = viaClient(document);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_request: a request failed\n");
            return 1;
        }
        if (i >= kWarmUp) {
            controller << a;
            bare << b;
            client << c;
        }
    }
    server.terminate();
    server.waitForFinished();

    bench::report(QStringLiteral("request round trip via TessioBaseDataController (median)"), bench::median(controller),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("request round trip via bare QNetworkAccessManager (median)"), bench::median(bare),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("request round trip via the shared HTTP client alone (median)"), bench::median(client),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("request round trip via TessioBaseDataController (p99)"),
                  bench::percentile(controller, 99), QStringLiteral("ms"));
    bench::report(QStringLiteral("request round trip via bare QNetworkAccessManager (p99)"),
                  bench::percentile(bare, 99), QStringLiteral("ms"));
    bench::report(QStringLiteral("request round trip ratio controller / bare (median)"),
                  bench::median(controller) / bench::median(bare), QStringLiteral("x"));
    bench::reportTarget(QStringLiteral("command round trip p99, controller / bare"),
                        bench::percentile(controller, 99) / bench::percentile(bare, 99), 1.2, QStringLiteral("x"));
    return 0;
}
