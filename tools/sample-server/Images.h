#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace sample {

// Draws the pictures of the data set: a seaside scene in colours chosen by
// the key, with the caption written over it. Same arguments, same bytes.
// format is "jpg" or "png". Needs a QGuiApplication for the fonts.
QByteArray drawPicture(const QString &kind, const QString &key, const QString &caption, const QString &format);

// The size of each kind of picture, in pixels.
QSize pictureSize(const QString &kind);

} // namespace sample
