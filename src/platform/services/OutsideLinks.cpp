/*
 * Checks outside addresses by scheme and host before handing them to a replaceable opener. openUrl
 * asks canOpenUrl, then calls the subclass's hand: the desktop variant passes the address to
 * QDesktopServices, and the recording variant keeps it in a list. One opener is shared
 * process-wide behind its own mutex; it is made lazily as the desktop one unless setShared
 * installed another.
 */
#include "platform/services/OutsideLinks.h"

#include "platform/core/Log.h"

#include <QDesktopServices>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLinks, "lanyu.links")

namespace {

QMutex linksMutex;
std::shared_ptr<OutsideLinks> &linksSlot()
{
    static std::shared_ptr<OutsideLinks> links;
    return links;
}

} // namespace

bool OutsideLinks::canOpenUrl(const QUrl &url) const
{
    QMutexLocker lock(&m_mutex);
    return url.isValid() && m_schemes.contains(url.scheme().toLower()) &&
           (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 ||
            url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0 || !url.host().isEmpty());
}

bool OutsideLinks::openUrl(const QUrl &url)
{
    if (!canOpenUrl(url)) {
        qCWarning(lcLinks).noquote() << "not opened outside the app: scheme" << Log::outsideText(url.scheme());
        return false;
    }
    return hand(url);
}

void OutsideLinks::allowScheme(const QString &scheme)
{
    QMutexLocker lock(&m_mutex);
    if (!scheme.isEmpty())
        m_schemes.insert(scheme.toLower());
}

std::shared_ptr<OutsideLinks> OutsideLinks::shared()
{
    QMutexLocker lock(&linksMutex);
    if (!linksSlot())
        linksSlot() = std::make_shared<DesktopLinks>();
    return linksSlot();
}

void OutsideLinks::setShared(std::shared_ptr<OutsideLinks> links)
{
    QMutexLocker lock(&linksMutex);
    linksSlot() = std::move(links);
}

bool DesktopLinks::hand(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QList<QUrl> RecordingLinks::opened() const
{
    QMutexLocker lock(&m_recordMutex);
    return m_opened;
}

bool RecordingLinks::hand(const QUrl &url)
{
    QMutexLocker lock(&m_recordMutex);
    m_opened.append(url);
    return true;
}
