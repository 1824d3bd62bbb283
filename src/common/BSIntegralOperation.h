#pragma once

#include "common/BSFailedIntegeralModel.h"
#include "net/TessioBaseDataController.h"

#include <functional>
#include <memory>

// The one operation through which every screen awards points (command 1207).
// The server decides whether and how much is credited. An award that cannot
// reach the server goes to the retry archive (BSFailedIntegeralModel) and is
// sent again by integralOperationWithfailedOperations(), which the home
// container calls each time it loads.
//
// Main thread only: the awards are sent from it and every answer arrives on
// it.
class BSIntegralOperation : public TessioBaseDataController
{
    Q_OBJECT
public:
    // Called with YES and the credited score, once, on the main thread, and
    // only when points were credited for a type other than 1.
    using OperationBlock = std::function<void(bool success, qint64 score)>;

    // The shared instance, created on first use; it lives for the process.
    static BSIntegralOperation *shareIntegralOperation();

    // Sends the award; a credit of any type but 1 shows the points toast on
    // the key window.
    void integralOperationWithScoreType(qint64 scoreType, qint64 articleId);
    // Sends the award; a credit of any type but 1 calls the block instead.
    void integralOperationWithScoreType(qint64 scoreType, qint64 articleId, OperationBlock block);
    // Sends every archived award again (the newest maxEntries of them), in
    // stored order, without waiting for the answers; each answered one leaves
    // the archive, one that fails again stays for the next replay. The archive
    // is written once, when the last retry has its answer, off the main
    // thread. Entries a replay has sent and not yet settled are not sent
    // again by a later one.
    void integralOperationWithfailedOperations();
    // One archived award sent again (the replay's step), as a replay of its own.
    void integralOperationWithScoreType(qint64 scoreType, qint64 articleId, const BSFailedIntegeralModel &failedModel);

    // The points toast "积分+%ld" on the key window.
    static void showHudWithScore(qint64 score);

    // The text of the points toast for a score.
    static QString scoreText(qint64 score);

private:
    struct Replay;
    using TessioBaseDataController::TessioBaseDataController;
    // Sends one fresh award; onCredit gets the score of a credit of a type other than 1.
    void sendAward(qint64 scoreType, qint64 articleId, std::function<void(qint64 score)> onCredit);
    void replay(QList<BSFailedIntegeralModel> entries, bool trim);
    void sendRetry(qint64 scoreType, qint64 articleId, const BSFailedIntegeralModel &entry,
                   const std::shared_ptr<Replay> &replay);
    void settle(const std::shared_ptr<Replay> &replay);

    // Sent by a replay and not yet taken out of the archive file (main thread only).
    QList<BSFailedIntegeralModel> m_unsettled;
};
