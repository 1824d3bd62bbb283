/*
 * Turns the reading page's listen control into a video download control and drives that download.
 * Arming starts when the title block shows the listen button. After that, taps go through tapped
 * to downloadVideo or stopDownloadVideo, according to m_action. Downloads live in the app-wide
 * DownloadState map, keyed by the outgoing article's id, so one can outlive this page and be
 * resumed later. setIsDownloadVideo keeps the page flag, the shared flag, the label and m_action
 * in step.
 */
#include "reading/detail/DetailVideoCache.h"

#include "common/DownloadState.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/services/FileDownload.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/DetailViewController.h"
#include "reading/SCNetworkAlertView.h"
#include "util/HtmlParser.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcVideoCache, "lanyu.reading")

namespace {
// Given to each request as its transfer timeout: 3,600,000 ms, one hour.
constexpr int kVideoTimeoutMs = 3600 * 1000;
} // namespace

DetailVideoCache::DetailVideoCache(DetailViewController *scene)
    : QObject(scene)
    , m_scene(scene)
{
    connect(scene->titleBlock(), &DetailTitleBlock::listenButtonShown, this, &DetailVideoCache::armAfterLoad);
    // Clicks can arrive before any arming; tapped ignores them while m_action is None.
    connect(scene->speakButton(), &QPushButton::clicked, this, &DetailVideoCache::tapped);
}

qint64 DetailVideoCache::articleId() const
{
    const ArticlesPtr out = m_scene->outArticles();
    // 0 when there is no outgoing article, and that 0 is then the key used in the shared map.
    return out ? out->articleId : 0;
}

void DetailVideoCache::armAfterLoad()
{
    // Every article whose body holds a video gets the video's control, however
    // its opener typed the row (a push message or a related row gives none).
    const ArticlesPtr article = m_scene->articles();
    if (!article)
        return;
    // A download of this page still running keeps its stop control.
    DownloadState *state = DownloadState::shared();
    const QPointer<FileDownload> running = state ? state->downloadVideoOperationDic.value(articleId()) : nullptr;
    // The stop control comes back only when this page's flag is still on and the shared operation
    // is still running. Otherwise the control is re-armed from the body.
    if (m_isDownloadVideo && running && running->state() == FileDownload::State::Running)
        setIsDownloadVideo(true);
    else
        initDownloadVideoButton(article->html);
}

void DetailVideoCache::tapped()
{
    if (m_action == Action::Download)
        downloadVideo();
    else if (m_action == Action::Stop)
        stopDownloadVideo();
}

bool DetailVideoCache::initDownloadVideoButton(const QString &html)
{
    // No body or no video leaves m_action and the label as they were.
    if (html.isEmpty())
        return true;
    const QStringList videos = HtmlParser::parserVideoSrc(html);
    if (videos.isEmpty())
        return true;
    m_videoSrc = videos.first();
    m_scene->speakLabel()->setText(QStringLiteral("下载"));
    m_action = Action::Download;
    return false;
}

void DetailVideoCache::setIsDownloadVideo(bool downloading)
{
    m_isDownloadVideo = downloading;
    if (DownloadState *state = DownloadState::shared())
        state->isDownloadVideo = downloading;
    // Clears any style sheet the listen control had, so only the label shows the state.
    m_scene->speakButton()->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_scene->speakLabel()->setText(downloading ? QStringLiteral("停止") : QStringLiteral("下载"));
    m_action = downloading ? Action::Stop : Action::Download;
}

void DetailVideoCache::stopDownloadVideo()
{
    setIsDownloadVideo(false);
    if (DownloadState *state = DownloadState::shared()) {
        if (FileDownload *operation = state->downloadVideoOperationDic.value(articleId()))
            operation->pause();
    }
}

void DetailVideoCache::downloadVideo()
{
    if (m_isDownloadVideo)
        return;
    DownloadState *state = DownloadState::shared();
    if (!state)
        return;
    // Set before the checks so a second tap returns at once; it is cleared below when the address
    // cannot be fetched.
    setIsDownloadVideo(true);

    const QUrl address(m_videoSrc);
    const QString fileName = DetailPageHtml::videoCacheFileName(m_videoSrc);
    // Only a web address with a last component can be fetched.
    if (fileName.isEmpty() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        setIsDownloadVideo(false);
        return;
    }
    const QString folder = DetailPageHtml::videoCacheFolder();
    Sandbox::ownFolder(folder);
    const QString target = QDir(folder).filePath(fileName);

    const qint64 id = articleId();
    QPointer<FileDownload> found = state->downloadVideoOperationDic.value(id);
    // One download at a time in the whole app.
    for (const QPointer<FileDownload> &operation : std::as_const(state->downloadVideoOperationDic)) {
        if (operation)
            operation->pause();
    }
    // The loop above paused this page's own unfinished operation too; it is resumed here rather
    // than restarted.
    if (found && !found->isFinished()) {
        found->resume();
        return;
    }
    if (QFileInfo(target).isFile()) {
        // A file already at the target counts as done, and no request is made.
        completion();
        return;
    }

    QNetworkRequest request(address);
    request.setTransferTimeout(kVideoTimeoutMs);
    auto *operation = new FileDownload(request, target);
    if (found)
        found->deleteLater();
    state->downloadVideoOperationDic.insert(id, operation);
    QPointer<DetailVideoCache> self(this);
    // The context is the operation, not this object, so success is still handled after the page
    // has gone; self tells the two cases apart.
    connect(operation, &FileDownload::succeeded, operation, [self, operation, id] {
        if (self) {
            self->completion();
            return;
        }
        // The page has gone: the file is in place for the next one.
        if (DownloadState *downloads = DownloadState::shared()) {
            if (downloads->downloadVideoOperationDic.value(id) == operation)
                downloads->downloadVideoOperationDic.remove(id);
        }
        operation->deleteLater();
    });
    // Tied to this object, so a failure after the page has gone is dropped. The operation stays in
    // the map for a later resume.
    connect(operation, &FileDownload::failed, this, [this](const QString &error) {
        qCCritical(lcVideoCache).noquote() << QStringLiteral("Error: %1").arg(Log::outsideText(error));
        setIsDownloadVideo(false);
    });
    operation->start();
}

void DetailVideoCache::completion()
{
    const ArticlesPtr article = m_scene->articles();
    const QString html = article ? article->html : QString();
    if (DetailBodyView *body = m_scene->body())
        body->load(html);
    initDownloadVideoButton(html);
    if (DownloadState *state = DownloadState::shared()) {
        // take removes the entry, so the next download of this article starts again from the file
        // check.
        if (QPointer<FileDownload> operation = state->downloadVideoOperationDic.take(articleId()))
            operation->deleteLater();
    }
    QPointer<DetailViewController> scene(m_scene);
    // Guarded by a QPointer, since the page may close within kHudDelay.
    Dispatch::after(kHudDelay, m_scene, [scene] {
        if (scene)
            scene->showHUDWith(0, QStringLiteral("视频已经缓存成功"), kHudLife);
    });
}

void DetailVideoCache::alertOffWifi()
{
    NetworkMonitor *monitor = DetailViewController::reach();
    // With no monitor the status counts as WiFi, so no alert appears.
    const int status = monitor ? int(monitor->currentStatus()) : int(NetworkMonitor::ReachableViaWiFi);
    if (m_scene->outArticles()->type == 3 && status != NetworkMonitor::ReachableViaWiFi) {
        Dispatch::after(1.0, nullptr, [] {
            // The key window is looked up when the delay ends, not now.
            Window *window = Window::keyWindow();
            if (!window)
                return;
            SCNetworkAlertView *alert = SCNetworkAlertView::fromNib(window);
            alert->customInit();
            alert->show();
            alert->raise();
        });
    }
}
