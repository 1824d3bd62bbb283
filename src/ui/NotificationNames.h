#pragma once

#include <QString>

// Every name posted or observed on the default notification centre, each
// written once. The texts are the names the system has always posted under:
// keep them. (The network monitor's change notification is the platform's own:
// NetworkMonitor::changedNotification().)

// Object: the new theme id text; posted on the main thread once the new id and
// colour table are in place.
inline const QString TQChangeThemeNotification = QStringLiteral("TQChangeThemeNotification");
// Object nil; posted after every re-skin of a base screen, so that views
// drawing more than the base can redraw too.
inline const QString TQOperationAfterThemeChanged = QStringLiteral("TQOperationAfterThemeChanged");

// Object nil; posted by the tab strip at every scroll of its pages; the side
// menu container listens without any visible effect.
inline const QString TQSideMenuOperation = QStringLiteral("TQSideMenuOperation");
// Posted by the side menu container with the number 1 once an opening has
// finished and 0 once a closing has.
inline const QString TQSideMenuShowViewType = QStringLiteral("TQSideMenuShowViewType");

// Object: whether somebody is logged in now; the side menu re-reads its header.
inline const QString kLoginNotification = QStringLiteral("TessioBindQQorWeiboState");
// Posted on the main thread by the offline download: {"listData": the run's
// entry list} as a channel goes on, with "index" (its position + 1) once it
// is done, and {"allComplete": 3} when the run has ended.
inline const QString kOfflineDownloadSchedule = QStringLiteral("notificationOfflinedownload_schedule");
// Object: the offline settings screen, left through its back button.
inline const QString kOfflineDownloadReload = QStringLiteral("notificationOfflinedownload_reload");
// Object: the channel id text whose offline download has finished.
inline const QString kOfflineDownloadSuccess = QStringLiteral("MRVTQ_OFFLINE_DOWLOADSUCCESS");
// Object: the channel of an article that was read or whose read count changed.
inline const QString kRefreshTableWhenHasRead = QStringLiteral("refreshTableWhenHasRead");
// Object: the subscription cell, posted on a later turn of the main loop
// after a toggle; the home rebuilds its channel tabs.
inline const QString kSelectTabNotification = QStringLiteral("notificationSelectTab");
// Object: the reading page's share panel whose share has ended; only the
// page that owns that panel closes it.
inline const QString kShareEndNotification = QStringLiteral("TQShareEndNSNotification");
// Object: the note detail screen, posted on the main thread after it
// deleted a note; the notes list reads its list again.
inline const QString kReloadNotelist = QStringLiteral("notificationReloadNotelist");
// No object, posted on the main thread by the older settings source once a
// login state change has been taken in.
inline const QString kBindAccountState = QStringLiteral("TessioBindAccoutState");
// Posted on the main thread when a microblog authorisation asked for by the
// older settings source was granted ("notificationWeiboLogin") or refused
// ("TessioWeiBoCanceled"); no object.
inline const QString kWeiboLogin = QStringLiteral("notificationWeiboLogin");
inline const QString kWeiboCanceled = QStringLiteral("TessioWeiBoCanceled");
