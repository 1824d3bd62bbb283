// The offline download of 10 channels of 20 articles with their pictures
// from the sample server, against a bare loop of blocking
// QNetworkAccessManager POSTs and GETs that sends the very same requests
// (headers and bodies, checked against the server's request log) and
// parses the bodies for their pictures, without storing anything; the main
// thread's longest stall while the run goes (a 1 ms timer's late ticks) and
// the growth of peak resident memory over the run.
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
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kChannels = 10;
constexpr int kRounds = 9; // the first warms the process up; the stall rounds are not timed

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

// A fresh home with its store and the login record given, offline on for
// the first kChannels channels that have articles, text and images.
QList<int> freshHome(QTemporaryDir &home, const std::optional<UserInfo> &user)
{
    qputenv("LANYU_HOME", home.path().toUtf8());
    VqDBManager::defaultDBManager()->createDB();
    if (user)
        UserInfo::writeUserInfo(*user);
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

// probeStalls: a 1 ms timer on the main thread measures its stalls; it costs
// processor time of its own, so the timed runs go without it.
AppRun runApp(bool probeStalls)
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
    if (probeStalls)
        probe.start();
    OfflineDownloadRun::start(&state, ids);
    loop.exec();
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    probe.stop();
    run.peakGrowthKiB = statusKiB("VmHWM:") - rssBefore;
    return run;
}

// Waits for the reply and gives its body; the reply goes.
QByteArray bodyOf(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

// As the engine posts a command: the pretty-printed envelope, no header of
// its own (the network stack adds the same defaults for both).
QByteArray post(QNetworkAccessManager &manager, const QJsonObject &document)
{
    return bodyOf(manager.sendCustomRequest(QNetworkRequest(MRVTQHttpClient::endpointUrl()), "POST",
                                            QJsonDocument(document).toJson(QJsonDocument::Indented)));
}

QJsonObject envelope(int msgCode, const UserInfo &user, QJsonObject body)
{
    body.insert(QStringLiteral("sign"), MRVTQHttpClient::clientSign());
    return {{QStringLiteral("header"), QJsonObject{{QStringLiteral("sessionId"), user.sessionId},
                                                   {QStringLiteral("dateTime"), VqDateTool::createNowDateTime()},
                                                   {QStringLiteral("msgCode"), msgCode},
                                                   {QStringLiteral("version"), QStringLiteral("1.0")}}},
            {QStringLiteral("body"), body}};
}

// The same requests as the app's run, one after the other, bytes only: the
// page, the bodies of its ids (joined in the order a set of them gives, as
// the engine does) and every http picture of those bodies.
double runBare(const QList<int> &channels, const UserInfo &user)
{
    QNetworkAccessManager manager;
    const qint32 userId = qint32(user.userId.toLongLong());
    QElapsedTimer timer;
    timer.start();
    for (int channel : channels) {
        const QJsonObject page = QJsonDocument::fromJson(post(manager, envelope(1021, user,
                                                                                {{"channelId", channel},
                                                                                 {"pageSize", 20},
                                                                                 {"pageIndex", 1},
                                                                                 {"userId", userId},
                                                                                 {"refresh", "0"}})))
                                     .object()[QStringLiteral("body")]
                                     .toObject();
        QSet<qint64> ids;
        for (const QJsonValue &item : page[QStringLiteral("articleList")].toArray())
            ids.insert(item[QStringLiteral("articleId")].toInteger());
        QStringList idTexts;
        for (qint64 id : std::as_const(ids))
            idTexts << QString::number(id);
        const QJsonObject details =
            QJsonDocument::fromJson(post(manager, envelope(1023, user, {{"articleId", idTexts.join(u',')}})))
                .object()[QStringLiteral("body")]
                .toObject();
        for (const QJsonValue &item : details[QStringLiteral("articleDetailList")].toArray()) {
            for (const QString &src : HtmlParser::parserImgSrc(item[QStringLiteral("content")].toString())) {
                if (src.startsWith(QLatin1String("http")))
                    bodyOf(manager.sendCustomRequest(QNetworkRequest(QUrl(src)), "GET", QByteArray()));
            }
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// The server's request log, each request as a text without what differs
// from one sending to the next (its time, the envelope's "dateTime"),
// sorted: the bare loop must send the same multiset as the app.
QStringList takeRequestLog(QNetworkAccessManager &manager, int port)
{
    const QString control = QStringLiteral("http://127.0.0.1:%1/__control/").arg(port);
    const QJsonArray requests = QJsonDocument::fromJson(bodyOf(manager.get(QNetworkRequest(QUrl(control + "log")))))
                                    .object()[QStringLiteral("requests")]
                                    .toArray();
    QNetworkRequest clear(QUrl(control + "log/clear"));
    clear.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    bodyOf(manager.post(clear, QByteArray("{}")));
    QStringList texts;
    for (const QJsonValue &value : requests) {
        QJsonObject entry = value.toObject();
        entry.remove(QStringLiteral("time"));
        entry.remove(QStringLiteral("seq"));
        QJsonObject sent = entry[QStringLiteral("envelope")].toObject();
        if (!sent.isEmpty()) {
            QJsonObject header = sent[QStringLiteral("header")].toObject();
            header.remove(QStringLiteral("dateTime"));
            sent.insert(QStringLiteral("header"), header);
            entry.insert(QStringLiteral("envelope"), sent);
        }
        texts << QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    }
    texts.sort();
    return texts;
}

// How many requests of one log the other lacks, both ways; the first
// difference goes to stderr.
int differingRequests(const QStringList &app, const QStringList &bare)
{
    int differ = 0;
    qsizetype a = 0;
    qsizetype b = 0;
    while (a < app.size() || b < bare.size()) {
        if (a < app.size() && b < bare.size() && app.at(a) == bare.at(b)) {
            ++a;
            ++b;
            continue;
        }
        const bool appOnly = b == bare.size() || (a < app.size() && app.at(a) < bare.at(b));
        if (differ == 0)
            std::fprintf(stderr, "bench_offline: only the %s sent %s\n", appOnly ? "app" : "bare loop",
                         qPrintable(appOnly ? app.at(a) : bare.at(b)));
        ++differ;
        ++(appOnly ? a : b);
    }
    return differ;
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
    QNetworkAccessManager control;

    QList<double> appMs, bareMs, stalls, growth;
    std::optional<UserInfo> user;
    int differ = 0;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir home;
        const QList<int> channels = freshHome(home, user);
        takeRequestLog(control, port);
        // The first round and the last two watch the main thread's stalls.
        const bool stallRound = round == 0 || round >= kRounds - 2;
        const AppRun run = runApp(stallRound);
        const QStringList appSent = takeRequestLog(control, port);
        // A reader who downloads has signed in at start-up: the first run
        // takes the session that the later ones start with.
        if (!user)
            user = UserInfo::readUserInfo();
        const double bare = runBare(channels, user.value_or(UserInfo()));
        const QStringList bareSent = takeRequestLog(control, port);
        growth << double(run.peakGrowthKiB) / 1024.0;
        if (round == 0) {
            // Sign-in, the HTML module and the first connections.
            bench::report(QStringLiteral("first offline run of the process"), run.ms, QStringLiteral("ms"));
            bench::report(QStringLiteral("main thread longest stall during the first run"), run.longestStallMs,
                          QStringLiteral("ms"));
            continue;
        }
        differ += differingRequests(appSent, bareSent);
        if (stallRound) {
            stalls << run.longestStallMs;
            continue;
        }
        appMs << run.ms;
        bareMs << bare;
    }
    server.terminate();
    server.waitForFinished();

    bench::report(QStringLiteral("requests the bare loop sent otherwise than the app"), differ, QStringLiteral(""));
    bench::report(QStringLiteral("offline run, 10 channels of 20 articles with pictures (median)"),
                  bench::median(appMs), QStringLiteral("ms"));
    bench::report(QStringLiteral("the same requests by a bare blocking loop (median)"), bench::median(bareMs),
                  QStringLiteral("ms"));
    bench::reportTarget(QStringLiteral("offline download of 10 channels, app / bare loop (median)"),
                        bench::median(appMs) / bench::median(bareMs), 1.3, QStringLiteral("x"));
    bench::report(QStringLiteral("main thread longest stall during the run (max)"),
                  *std::max_element(stalls.begin(), stalls.end()), QStringLiteral("ms"));
    bench::report(QStringLiteral("peak resident memory growth over a run (max)"),
                  *std::max_element(growth.begin(), growth.end()), QStringLiteral("MiB"));
    return differ == 0 ? 0 : 1;
}
