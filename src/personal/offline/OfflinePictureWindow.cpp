#include "personal/offline/OfflinePictureWindow.h"

#include "personal/offline/OfflineLog.h"
#include "platform/core/Log.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadStorage>

namespace {

// One manager per download thread, so that the pages of a run share its
// connections; it goes with its thread.
QNetworkAccessManager *offlinePictureManager()
{
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return managers.localData();
}

} // namespace

OfflinePictureWindow::OfflinePictureWindow(const HttpLimits &limits, int inFlight, std::function<bool()> mayStart)
    : m_limits(limits)
    , m_inFlight(std::max(1, inFlight))
    , m_mayStart(std::move(mayStart))
{}

OfflinePictureWindow::~OfflinePictureWindow()
{
    for (QNetworkReply *reply : std::as_const(m_replies)) {
        if (!reply)
            continue;
        reply->abort();
        delete reply;
    }
}

int OfflinePictureWindow::add(const QUrl &url)
{
    m_urls << url;
    m_replies << nullptr;
    return int(m_urls.size()) - 1;
}

void OfflinePictureWindow::startUpTo(int end)
{
    end = std::min(end, int(m_urls.size()));
    while (m_started < end && !m_refused) {
        if (m_mayStart && !m_mayStart()) {
            m_refused = true;
            return;
        }
        if (!m_manager)
            m_manager = offlinePictureManager();
        // As a synchronous GET of the app's client sends it: no header of our own.
        QNetworkRequest request(m_urls.at(m_started));
        m_limits.applyTo(request);
        QNetworkReply *reply = m_manager->sendCustomRequest(request, "GET", QByteArray());
        m_limits.watch(reply);
        m_replies[m_started++] = reply;
    }
}

bool OfflinePictureWindow::take(int position, HttpReply *result)
{
    // Started and not taken stay within the bound, so that answers waiting
    // for their turn hold at most that many bodies.
    startUpTo(position + m_inFlight);
    QNetworkReply *reply = position < m_started ? m_replies.at(position) : nullptr;
    if (!reply)
        return false;
    m_replies[position] = nullptr;
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    *result = HttpClient::replyFrom(reply, reply->isOpen() ? reply->readAll() : QByteArray());
    if (result->hasTransportError())
        qCWarning(lcOffline).noquote() << "picture" << Log::outsideUrl(reply->url())
                                       << "failed:" << Log::outsideText(result->transportError);
    delete reply;
    return true;
}
