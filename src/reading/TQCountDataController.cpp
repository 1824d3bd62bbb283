/*
 * Sends one-off hit counts to the server as command 1217. Each carries an id, a count of 1 and a
 * type, and all of them go through a single shared instance.
 */
#include "reading/TQCountDataController.h"

#include <QCoreApplication>
#include <QJsonObject>

// A function-local static is initialised only once, even when several threads reach it first.
// Moving the instance to the application's thread runs its replies on that thread's event loop. If
// it is made before any application exists, it stays on the thread that made it.
TQCountDataController *TQCountDataController::share()
{
    // Never deleted: answers may still arrive while the application ends.
    static TQCountDataController *const instance = [] {
        auto *counter = new TQCountDataController;
        if (QCoreApplication *app = QCoreApplication::instance())
            counter->moveToThread(app->thread());
        return counter;
    }();
    return instance;
}

void TQCountDataController::countArticle(const ArticlesPtr &article, qint64 type)
{
    // A null article is ignored and no request is sent.
    if (article)
        count(article->articleId, type);
}

void TQCountDataController::countAd(qint64 advertId)
{
    count(advertId, Read);
}

void TQCountDataController::count(qint64 id, qint64 type)
{
    const QJsonObject body{
        {QStringLiteral("articleId"), id}, {QStringLiteral("count"), 1}, {QStringLiteral("type"), type}};
    // For example, countAd(7) sends {"articleId": 7, "count": 1, "type": 0}: an advert id goes in
    // the articleId field with the Read type.
    sendHttpRequestWithMsgCode(1217, {{QStringLiteral("body"), body}}, [](const QJsonValue &, const QString &) {});
}
