/*
 * Sends points awards to the server as command kAwardPoints through the shared instance, and shows
 * the credit in a HUD over the key window. A send that ends with an error text is stored as a
 * failed award. integralOperationWithfailedOperations later resends each stored award and removes
 * it once the server answers with an object. Only the first send stores failures, so a replay that
 * fails again leaves its entry for the next replay instead of adding another.
 */
#include "personal/BSIntegralOperation.h"

#include "net/MRVTQHttpOperation.h"
#include "personal/BSFailedIntegeralModel.h"
#include "platform/widgets/Window.h"
#include "ui/hud/MRCustomHUD.h"

#include <QJsonObject>

namespace {

constexpr int kAwardPoints = 1207;
// Opening the home screen: its credit is never shown.
constexpr qint64 kOpenAppScoreType = 1;

QJsonObject awardParameters(qint64 scoreType, qint64 articleId)
{
    return QJsonObject{{QStringLiteral("body"), QJsonObject{{QStringLiteral("scoreType"), scoreType},
                                                            {QStringLiteral("articleId"), articleId}}}};
}

} // namespace

BSIntegralOperation *BSIntegralOperation::shareIntegralOperation()
{
    // Never deleted: it outlives every screen that may still award points.
    static BSIntegralOperation *const instance = new BSIntegralOperation;
    return instance;
}

QString BSIntegralOperation::scoreText(qint64 score)
{
    // Example: a score of 5 gives "积分+5".
    return QStringLiteral("积分+%1").arg(score);
}

void BSIntegralOperation::integralOperationWithScoreType(qint64 scoreType, qint64 articleId)
{
    // The HUD appears only for an award credited with status 1 whose score type is not
    // kOpenAppScoreType.
    sendAward(scoreType, articleId, [](qint64 score) { showHudWithScore(score); });
}

void BSIntegralOperation::integralOperationWithScoreType(qint64 scoreType, qint64 articleId, OperationBlock block)
{
    // The block only ever receives true with the credited score. Refusals, failures and the
    // opening award never reach it.
    sendAward(scoreType, articleId, [block = std::move(block)](qint64 score) {
        if (block)
            block(true, score);
    });
}

void BSIntegralOperation::sendAward(qint64 scoreType, qint64 articleId, std::function<void(qint64 score)> onCredit)
{
    sendHttpRequestWithMsgCode(kAwardPoints, awardParameters(scoreType, articleId),
                               [=](const QJsonValue &result, const QString &error) {
                                   if (!error.isNull()) {
                                       // Not delivered, or not answered in full: keep it for the replay.
                                       BSFailedIntegeralModel::insert({scoreType, articleId});
                                       return;
                                   }
                                   // An answer that is not an object is dropped without being
                                   // stored for replay.
                                   if (!result.isObject())
                                       return;
                                   const QJsonObject body = result.toObject();
                                   // Any status but 1 is the server's final refusal.
                                   if (MRVTQHttpOperation::integerValue(body.value(QLatin1String("status"))) != 1)
                                       return;
                                   if (scoreType == kOpenAppScoreType)
                                       return;
                                   // The result block runs on the main thread, so the HUD can be
                                   // shown from here.
                                   onCredit(MRVTQHttpOperation::integerValue(body.value(QLatin1String("score"))));
                               });
}

void BSIntegralOperation::integralOperationWithfailedOperations()
{
    const std::optional<QList<BSFailedIntegeralModel>> list = BSFailedIntegeralModel::getFailedModelList();
    if (!list)
        return;
    // Entries are sent one after another without waiting. Each reply removes its own entry in its
    // own rewrite of the archive.
    for (const BSFailedIntegeralModel &entry : *list)
        integralOperationWithScoreType(entry.type, entry.articleId, entry);
}

void BSIntegralOperation::integralOperationWithScoreType(qint64 scoreType, qint64 articleId,
                                                         const BSFailedIntegeralModel &failedModel)
{
    // This path has no onCredit and no insert on error, so a failed replay keeps its stored entry
    // unchanged.
    sendHttpRequestWithMsgCode(kAwardPoints, awardParameters(scoreType, articleId),
                               [failedModel](const QJsonValue &result, const QString &error) {
                                   // Answered, whatever the status: the server has decided on it.
                                   // Nothing is shown for a credit of a replayed award.
                                   if (error.isNull() && result.isObject())
                                       BSFailedIntegeralModel::remove(failedModel);
                               });
}

void BSIntegralOperation::showHudWithScore(qint64 score)
{
    Window *window = Window::keyWindow();
    if (!window)
        return;
    // Without a key window the credit is not shown, but the award has already counted.
    MRCustomHUD::loadFromNib()->showHUDInView(window, 0, scoreText(score), MRCustomHUD::LayoutSingleLabel);
}
