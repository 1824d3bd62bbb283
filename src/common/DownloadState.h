#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class DispatchQueue;

// What the offline download and the reading page's video downloads share for
// the life of the app. The application delegate holds the one of the running
// app; the features reach it through shared(), without knowing the delegate.
class DownloadState
{
public:
    // The new state is shared() until it is destroyed.
    DownloadState();
    ~DownloadState();
    DownloadState(const DownloadState &) = delete;
    DownloadState &operator=(const DownloadState &) = delete;

    // The state of the running app; null while none exists.
    static DownloadState *shared();

    // The offline download: one entry per channel, in channel order; the
    // running flag; the serial queue of the current run (none without one).
    QList<QVariantMap> offlineDownloadList;
    bool isDownload = false;
    std::shared_ptr<DispatchQueue> downloadQueue;
    // Video downloads of the reading page: the last flag a page set, and the
    // running downloads by article id.
    bool isDownloadVideo = false;
    QHash<qint64, QPointer<QObject>> downloadVideoOperationDic;
};
