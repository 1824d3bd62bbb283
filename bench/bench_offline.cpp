// The offline download of 10 channels of 20 articles with their pictures
// from the sample server, against fetching the same bytes with a bare loop
// of blocking QNetworkAccessManager POSTs and GETs; the main thread's longest
// stall while the run goes (a 1 ms timer's late ticks) and the growth of peak
// resident memory over the run.
#include "BenchUtil.h"

#include "common/DownloadState.h"
#include "net/MRVTQHttpClient.h"
#include "personal/offline/OfflineDownloadHelper.h"
#include "personal/offline/OfflineDownloadRun.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "store/ChannelsHelper.h"
#include "store/SettingValue.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "ui/NotificationNames.h"
#include "util/HtmlParser.h"
#include "util/VqDateTool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int kChannels = 10;
constexpr int kRounds = 5; // the first warms the process up and is reported alone

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A fresh home with its store, offline on for the first kChannels channels
// that have articles, text and images.
QList<int> freshHome(QTemporaryDir &home)
{
    qputenv("LANYU_HOME", home.path().toUtf8());
    VqDBManager::defaultDBManager()->createDB();
    ChannelsHelper channels;
    channels.updateOfflineDownloadAll(0);
    QList<int> ids;
    for (const Channels &c : channels.listSubscribeChannels()) {
        if (ids.size() == kChannels)
            break;
        if (c.id == -1 || c.id == 10)
            continue;
        channels.updateOfflineDownloadById(c.id, 1);
        ids << c.id;
    }
    SettingValue settings;
    settings.offlineDownloadMode = 0;
    SettingValue::writeSettingValue(settings);
    return ids;
}

struct AppRun
{
    double ms = 0;
    double longestStallMs = 0;
    qint64 peakGrowthKiB = 0;
};

AppRun runApp()
{
    DownloadState state;
    const OfflineDownloadListPtr list = OfflineDownloadHelper::createDownloadValue();
    state.setOfflineDownloadList(list);
    QList<int> ids;
    for (const QVariantMap &entry : list->entries())
        ids << entry.value(QStringLiteral("id")).toInt();

    QEventLoop loop;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(
        &owner, kOfflineDownloadSchedule, QVariant(), [&](const Notification &n) {
            if (n.userInfo.value(QStringLiteral("allComplete")).toInt() == 3)
                loop.quit();
        });
    AppRun run;
    QElapsedTimer tick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        run.longestStallMs = std::max(run.longestStallMs, double(tick.nsecsElapsed()) / 1e6 - 1.0);
        tick.restart();
    });
    const qint64 rssBefore = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    tick.start();
    probe.start();
    OfflineDownloadRun::start(&state, ids);
    loop.exec();
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    probe.stop();
    run.peakGrowthKiB = statusKiB("VmHWM:") - rssBefore;
    return run;
}

QByteArray post(QNetworkAccessManager &manager, const QJsonObject &document)
{
    QNetworkRequest request(MRVTQHttpClient::endpointUrl());
    QNetworkReply *reply = manager.post(request, QJsonDocument(document).toJson(QJsonDocument::Indented));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

QJsonObject envelope(int msgCode, const QString &session, QJsonObject body)
{
    body.insert(QStringLiteral("sign"), MRVTQHttpClient::clientSign());
    return {{QStringLiteral("header"), QJsonObject{{QStringLiteral("sessionId"), session},
                                                   {QStringLiteral("dateTime"), VqDateTool::createNowDateTime()},
                                                   {QStringLiteral("msgCode"), msgCode},
                                                   {QStringLiteral("version"), QStringLiteral("1.0")}}},
            {QStringLiteral("body"), body}};
}

// The same requests, one after the other, bytes only.
double runBare(const QList<int> &channels, const QString &session)
{
    QNetworkAccessManager manager;
    QElapsedTimer timer;
    timer.start();
    for (int channel : channels) {
        const QJsonObject page =
            QJsonDocument::fromJson(
                post(
                    manager,
                    envelope(
                        1021, session,
                        {{"channelId", channel}, {"pageSize", 20}, {"pageIndex", 1}, {"userId", 0}, {"refresh", "0"}})))
                .object()[QStringLiteral("body")]
                .toObject();
        QStringList ids;
        for (const QJsonValue &item : page[QStringLiteral("articleList")].toArray())
            ids << QString::number(item[QStringLiteral("articleId")].toInteger());
        const QJsonObject details =
            QJsonDocument::fromJson(post(manager, envelope(1023, session, {{"articleId", ids.join(u',')}})))
                .object()[QStringLiteral("body")]
                .toObject();
        for (const QJsonValue &item : details[QStringLiteral("articleDetailList")].toArray()) {
            for (const QString &src : HtmlParser::parserImgSrc(item[QStringLiteral("content")].toString())) {
                QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(src)));
                QEventLoop loop;
                QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                loop.exec();
                reply->readAll();
                delete reply;
            }
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(LANYU_VERSION));
    QProcess server;
    const int port = bench::startSampleServer(server, QStringLiteral(LANYU_SAMPLE_SERVER_PATH));
    if (port == 0) {
        std::fprintf(stderr, "bench_offline: the sample server did not start\n");
        return 1;
    }
    Settings::shared().setValue(Settings::AppHost, QStringLiteral("127.0.0.1:%1").arg(port));
    Settings::shared().setValue(Settings::DataHost, QStringLiteral("127.0.0.1:%1").arg(port));

    QList<double> appMs, bareMs, stalls, growth;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir home;
        const QList<int> channels = freshHome(home);
        const AppRun run = runApp();
        const QString session = UserInfo::readUserInfo().value_or(UserInfo()).sessionId;
        const double bare = runBare(channels, session);
        growth << double(run.peakGrowthKiB) / 1024.0;
        if (round == 0) {
            // Sign-in, the HTML module and the first connections.
            bench::report(QStringLiteral("first offline run of the process"), run.ms, QStringLiteral("ms"));
            bench::report(QStringLiteral("main thread longest stall during the first run"), run.longestStallMs,
                          QStringLiteral("ms"));
            continue;
        }
        appMs << run.ms;
        bareMs << bare;
        stalls << run.longestStallMs;
    }
    server.terminate();
    server.waitForFinished();

    bench::report(QStringLiteral("offline run, 10 channels of 20 articles with pictures (median)"),
                  bench::median(appMs), QStringLiteral("ms"));
    bench::report(QStringLiteral("the same bytes by a bare blocking loop (median)"), bench::median(bareMs),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("offline run ratio app / bare (median, target <= 1.3)"),
                  bench::median(appMs) / bench::median(bareMs), QStringLiteral("x"));
    bench::report(QStringLiteral("main thread longest stall during the run (max, target < 16)"),
                  *std::max_element(stalls.begin(), stalls.end()), QStringLiteral("ms"));
    bench::report(QStringLiteral("peak resident memory growth over a run (max, target < 50)"),
                  *std::max_element(growth.begin(), growth.end()), QStringLiteral("MiB"));
    return 0;
}
