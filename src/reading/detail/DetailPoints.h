#pragma once

#include <QtGlobal>

class TessioBaseViewController;

namespace DetailPoints {

// Awards points of a type for an article; a credit shows the points toast on
// the page, when the page is still there.
void award(TessioBaseViewController *page, qint64 scoreType, qint64 articleId);

} // namespace DetailPoints
