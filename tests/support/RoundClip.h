#pragma once

#include <QString>

class QImage;
class QWidget;

namespace lanyu::test {

// Whether a round picture frame shows its picture inside the circle only:
// at the frame's four corners, outside the circle, what shows on the window
// is what lies under the frame (seen with the frame hidden) and not the
// picture, while the centre shows the picture. why names the first
// difference. The frame must be on a shown window and hold its picture.
bool showsPictureInsideTheCircleOnly(QWidget *frame, const QImage &picture, QString *why);

} // namespace lanyu::test
