#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DetailViewController;
class FileDownload;

// The reading page's video cache: for an article whose body holds a video the
// listen control becomes the download control once the body has loaded. The article's first
// video goes into tmp/videoCache (named by DetailPageHtml::videoCacheFileName),
// one download at a time across all pages: starting or resuming one pauses
// the others. A paused or failed download continues from its partial data;
// once the file is there the page is rendered again from it, with a HUD.
class DetailVideoCache : public QObject
{
    Q_OBJECT
public:
    explicit DetailVideoCache(DetailViewController *scene);

    // Arms the control for the body's first video: label "下载", a tap
    // downloads. false when armed; true (nothing changed) without a video.
    bool initDownloadVideoButton(const QString &html);
    // The page's flag (mirrored in the app's download state): on, the
    // control reads "停止" and a tap pauses; off, "下载" and a tap downloads.
    void setIsDownloadVideo(bool downloading);
    bool isDownloadVideo() const { return m_isDownloadVideo; }
    QString videoSrc() const { return m_videoSrc; }
    // The control is the video's (download or stop), not the listen control.
    bool isArmed() const { return m_action != Action::None; }

    // Starts, resumes or completes the download of videoSrc().
    void downloadVideo();
    // Back to "下载"; the page's download pauses.
    void stopDownloadVideo();

    // Once the page has loaded: a video article off WiFi (by the page's
    // network monitor) warns of the data a second later, over the key window.
    void alertOffWifi();

    // The seconds before the success HUD, and its life.
    static constexpr double kHudDelay = 1.0;
    static constexpr double kHudLife = 2.0;

private:
    enum class Action { None, Download, Stop };

    void armAfterLoad();
    void tapped();
    void completion();
    qint64 articleId() const;

    DetailViewController *m_scene;
    QString m_videoSrc;
    bool m_isDownloadVideo = false;
    Action m_action = Action::None;
};
