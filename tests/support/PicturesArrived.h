#pragma once

#include "platform/services/ImageLoader.h"
#include "platform/widgets/ImageView.h"

#include <QWidget>

namespace lanyu::test {

// Whether every picture shown under root that is loaded by address (http or
// https) has arrived: the shared loader holds it, and it hands a held picture
// to its views in the same turn. Wait on it before a screenshot, never on a
// span of time.
inline bool picturesArrived(QWidget *root)
{
    for (ImageView *view : root->findChildren<ImageView *>()) {
        const QUrl url = view->imageURL();
        if (!view->isVisible() || !ImageLoader::isFetchable(url))
            continue;
        if (ImageLoader::shared()->cachedImage(url).isNull())
            return false;
    }
    return true;
}

} // namespace lanyu::test
