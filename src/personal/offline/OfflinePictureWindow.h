#pragma once

#include "platform/services/HttpClient.h"

#include <QList>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// The pictures of one page of bodies, fetched a few at a time ahead of the
// offline engine, which takes their answers one by one in the order they
// were added: the next pictures are on the wire while the engine stores the
// one before. Lives on the download queue's thread and uses that thread's
// own manager; what is still under way when it goes is aborted.
class OfflinePictureWindow
{
public:
    // mayStart: asked before each request goes out; no means none starts.
    OfflinePictureWindow(const HttpLimits &limits, int inFlight, std::function<bool()> mayStart);
    ~OfflinePictureWindow();
    OfflinePictureWindow(const OfflinePictureWindow &) = delete;
    OfflinePictureWindow &operator=(const OfflinePictureWindow &) = delete;

    // Adds a picture after the others; its position among them.
    int add(const QUrl &url);
    // Waits for the answer at position (every position once, in order),
    // starting it and the ones after it up to the bound. False, with no
    // answer, when a picture could not start because mayStart said no.
    bool take(int position, HttpReply *reply);

private:
    void startUpTo(int end);

    HttpLimits m_limits;
    int m_inFlight;
    std::function<bool()> m_mayStart;
    QNetworkAccessManager *m_manager = nullptr; // the thread's, shared by its pages
    QList<QUrl> m_urls;
    QList<QNetworkReply *> m_replies; // by position; null before it starts and once taken
    int m_started = 0;
    bool m_refused = false;
};
