#include "common/BSIntegralOperation.h"

#include "platform/core/Dispatch.h"
#include "platform/widgets/Window.h"
#include "ui/hud/MRCustomHUD.h"
#include "util/JsonFields.h"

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
    return QStringLiteral("积分+%1").arg(score);
}

void BSIntegralOperation::integralOperationWithScoreType(qint64 scoreType, qint64 articleId)
{
    sendAward(scoreType, articleId, [](qint64 score) { showHudWithScore(score); });
}

void BSIntegralOperation::integralOperationWithScoreType(qint64 scoreType, qint64 articleId, OperationBlock block)
{
    sendAward(scoreType, articleId, [block = std::move(block)](qint64 score) {
        if (block)
            block(true, score);
    });
}

void BSIntegralOperation::sendAward(qint64 scoreType, qint64 articleId, std::function<void(qint64 score)> onCredit)
{
    sendHttpRequestWithMsgCode(kAwardPoints, awardParameters(scoreType, articleId),
                               [=, onCredit = std::move(onCredit)](const QJsonValue &result, const QString &error) {
                                   if (!error.isNull()) {
                                       // Not delivered, or not answered in full: keep it for the replay.
                                       BSFailedIntegeralModel::insert({scoreType, articleId});
                                       return;
                                   }
                                   if (!result.isObject())
                                       return;
                                   const QJsonObject body = result.toObject();
                                   // Any status but 1 is the server's final refusal.
                                   if (JsonFields::integerValue(body.value(QLatin1String("status"))) != 1)
                                       return;
                                   if (scoreType == kOpenAppScoreType)
                                       return;
                                   onCredit(JsonFields::integerValue(body.value(QLatin1String("score"))));
                               });
}

// The retries of one replay: how many still wait for their answer, and the
// entries answered so far.
struct BSIntegralOperation::Replay
{
    qsizetype waiting = 0;
    QList<BSFailedIntegeralModel> answered;
    bool trim = false; // the archive holds more entries than it keeps
};

void BSIntegralOperation::integralOperationWithfailedOperations()
{
    const std::optional<QList<BSFailedIntegeralModel>> list = BSFailedIntegeralModel::getFailedModelList();
    if (!list || list->isEmpty())
        return;
    QList<BSFailedIntegeralModel> entries = BSFailedIntegeralModel::newest(*list);
    const bool trim = entries.size() < list->size();
    // What an earlier replay sent is on its way: sent twice, it would be credited twice.
    for (const BSFailedIntegeralModel &entry : std::as_const(m_unsettled))
        entries.removeOne(entry);
    replay(std::move(entries), trim);
}

void BSIntegralOperation::integralOperationWithScoreType(qint64 scoreType, qint64 articleId,
                                                         const BSFailedIntegeralModel &failedModel)
{
    auto state = std::make_shared<Replay>();
    state->waiting = 1;
    m_unsettled << failedModel;
    sendRetry(scoreType, articleId, failedModel, state);
}

void BSIntegralOperation::replay(QList<BSFailedIntegeralModel> entries, bool trim)
{
    auto state = std::make_shared<Replay>();
    state->waiting = entries.size();
    state->trim = trim;
    m_unsettled += entries;
    for (const BSFailedIntegeralModel &entry : std::as_const(entries))
        sendRetry(entry.type, entry.articleId, entry, state);
    if (entries.isEmpty())
        settle(state);
}

void BSIntegralOperation::sendRetry(qint64 scoreType, qint64 articleId, const BSFailedIntegeralModel &entry,
                                    const std::shared_ptr<Replay> &replay)
{
    sendHttpRequestWithMsgCode(kAwardPoints, awardParameters(scoreType, articleId),
                               [this, entry, replay](const QJsonValue &result, const QString &error) {
                                   // Answered, whatever the status: the server has decided on it.
                                   // Nothing is shown for a credit of a replayed award.
                                   if (error.isNull() && result.isObject())
                                       replay->answered << entry;
                                   else
                                       m_unsettled.removeOne(entry); // stays for the next replay
                                   if (--replay->waiting == 0)
                                       settle(replay);
                               });
}

void BSIntegralOperation::settle(const std::shared_ptr<Replay> &replay)
{
    if (replay->answered.isEmpty() && !replay->trim)
        return;
    // One read-change-write for the whole replay, off the main thread.
    Dispatch::global([this, answered = replay->answered] {
        BSFailedIntegeralModel::removeEach(answered);
        Dispatch::main(this, [this, answered] {
            for (const BSFailedIntegeralModel &entry : answered)
                m_unsettled.removeOne(entry);
        });
    });
}

void BSIntegralOperation::showHudWithScore(qint64 score)
{
    Window *window = Window::keyWindow();
    if (!window)
        return;
    MRCustomHUD::loadFromNib()->showHUDInView(window, 0, scoreText(score), MRCustomHUD::LayoutSingleLabel);
}
