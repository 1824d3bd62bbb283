/*
 * Requests a points award from the shared points operation and, on success, shows the score on the
 * page through a guarded pointer, because the reply comes later and the page may be gone.
 */
#include "reading/detail/DetailPoints.h"

#include "common/BSIntegralOperation.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

namespace DetailPoints {

void award(TessioBaseViewController *page, qint64 scoreType, qint64 articleId)
{
    QPointer<TessioBaseViewController> guard(page);
    BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(
        scoreType, articleId, [guard](bool success, qint64 score) {
            if (success && guard)
                guard->showAddIntegralWithScore(long(score));
        });
}

} // namespace DetailPoints
