#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The reading page's themed icons by image name ("NewsContent_btn_like"...).
namespace ReadingIcons {

QImage image(const QString &name);
// The "<name>_sel" image when the theme has one, else a null image.
QImage selectedImage(const QString &name);
// With the "<name>_sel" image, when the theme has one, for the checked state.
QIcon icon(const QString &name);

} // namespace ReadingIcons
