/*
 * Turns the reading page's article actions into numbered server commands and local store writes.
 * Each request method checks the record, wraps its fields in a "body" object and sends them with
 * sendHttpRequestWithMsgCode. The answers that matter come back through callbacks that forward
 * them to the delegate. Those callbacks hold the controller through a QPointer, so each first
 * checks that the controller and m_delegate still exist. Store writes go to ArticlesHelper and
 * ArticleMarks and give no answer, and the font size is read from the settings menu list.
 */
#include "reading/NewsContentArticlesContentDataController.h"

#include "store/ArticleMarks.h"
#include "store/ArticlesHelper.h"
#include "util/JsonFields.h"
#include "util/SettingMenuList.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

namespace {

// Every request nests its fields under one "body" key: for the content request, article id 7
// becomes {"body":{"articleId":"7"}}.
QJsonObject withBody(const QJsonObject &body)
{
    return {{QStringLiteral("body"), body}};
}

} // namespace

NewsContentArticlesContentDataController::NewsContentArticlesContentDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

void NewsContentArticlesContentDataController::getNewsContentWithArticles(const ArticlesPtr &article)
{
    // A null record sends nothing, so the delegate hears nothing back for it either.
    if (!article)
        return;
    // If the controller is destroyed before the answer arrives, self turns null and the callback
    // drops the answer.
    QPointer self(this);
    // Here the id goes as text, while the other requests send it as a JSON number.
    sendHttpRequestWithMsgCode(1023, withBody({{QStringLiteral("articleId"), QString::number(article->articleId)}}),
                               [self](const QJsonValue &result, const QString &error) {
                                   if (self && self->m_delegate)
                                       self->m_delegate->updateArticleContentWithResult(result, error);
                               });
}

void NewsContentArticlesContentDataController::collectArticleWithArticles(const ArticlesPtr &article)
{
    if (!article)
        return;
    // The callback is empty, so the answer and any error are discarded and the page gets no
    // confirmation.
    sendHttpRequestWithMsgCode(1023, withBody({{QStringLiteral("collectArticles"), article->articleId}}),
                               [](const QJsonValue &, const QString &) {});
}

void NewsContentArticlesContentDataController::getTheNewestArticlesUserOperationCountWithArticles(
    const ArticlesPtr &article)
{
    if (!article)
        return;
    QPointer self(this);
    sendHttpRequestWithMsgCode(1043, withBody({{QStringLiteral("articleId"), article->articleId}}),
                               [self](const QJsonValue &result, const QString &error) {
                                   // Only a null error text passes, so an empty but non-null error
                                   // text also stops here and updateCommentCount is not called.
                                   if (!error.isNull() || !self || !self->m_delegate)
                                       return;
                                   // A result that is not an object reads as an empty object, so
                                   // each counter is then read from an undefined value.
                                   const QJsonObject counts = result.toObject();
                                   // The fourth argument, readCount, is filled from the "hit"
                                   // field.
                                   self->m_delegate->updateCommentCount(
                                       JsonFields::number(counts.value(QLatin1String("commentCount"))),
                                       JsonFields::number(counts.value(QLatin1String("praiseCount"))),
                                       JsonFields::number(counts.value(QLatin1String("hateCount"))),
                                       JsonFields::number(counts.value(QLatin1String("hit"))));
                               });
}

void NewsContentArticlesContentDataController::updateUserActionWithType(qint64 type, const ArticlesPtr &article)
{
    if (!article)
        return;
    // Any type other than 0 selects "hateArticles": type 1 and type 5 both send a tread.
    const QString field = type == 0 ? QStringLiteral("loveArticles") : QStringLiteral("hateArticles");
    QPointer self(this);
    // type is captured so the delegate learns which action finished; success only means the error
    // text was null, whatever the result holds.
    sendHttpRequestWithMsgCode(1101, withBody({{field, article->articleId}}),
                               [self, type](const QJsonValue &, const QString &error) {
                                   if (self && self->m_delegate)
                                       self->m_delegate->updateUserActionWithType(type, error.isNull());
                               });
}

void NewsContentArticlesContentDataController::deleteArticleWithArticle(const ArticlesPtr &article)
{
    if (!article)
        return;
    // articleType is always sent as 1, and the answer is discarded.
    sendHttpRequestWithMsgCode(
        1031, withBody({{QStringLiteral("articleIdDel"), article->articleId}, {QStringLiteral("articleType"), 1}}),
        [](const QJsonValue &, const QString &) {});
}

void NewsContentArticlesContentDataController::addArticleToDbWithArticles(const ArticlesPtr &article)
{
    // The whole record goes to the store, not only its id, with Store::noOwner as the owner.
    if (article)
        ArticlesHelper().addArticles(article, Store::noOwner);
}

void NewsContentArticlesContentDataController::updateIsHadPraisedWithArticles(const ArticlesPtr &article)
{
    // The column name, "isHadPraised", is passed as text together with the record.
    if (article)
        ArticlesHelper().update(article, QStringLiteral("isHadPraised"), Store::noOwner);
}

void NewsContentArticlesContentDataController::updateIsHadHatedWithArticles(const ArticlesPtr &article)
{
    if (article)
        ArticlesHelper().update(article, QStringLiteral("isHadHated"), Store::noOwner);
}

void NewsContentArticlesContentDataController::updateHasReadWithArticles(const ArticlesPtr &article)
{
    ArticleMarks::markRead(article);
}

QJsonArray NewsContentArticlesContentDataController::getSettingDataArray() const
{
    return SettingMenuList::read();
}

double NewsContentArticlesContentDataController::getFontSize() const
{
    // The settings list is read again on every call, so a changed size takes effect on the next
    // call.
    const QJsonObject row = SettingMenuList::firstRowWithEvent(getSettingDataArray(), QStringLiteral("fontsize"));
    if (row.isEmpty())
        return 120.0;
    // Written as "%f" text; a number reads the same. The value is a float.
    const QJsonValue size = row.value(QLatin1String("size"));
    // Both the text "18.500000" and the number 18.5 give 18.5. Text that is not a number gives 0
    // through toFloat. Either way the value passes through float precision before it widens back
    // to double.
    return double(size.isString() ? size.toString().trimmed().toFloat() : float(size.toDouble()));
}
