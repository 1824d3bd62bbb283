#include "reading/detail/DetailHud.h"

#include "ui/hud/MRVTQCustomHUD.h"

#include <QObject>
#include <QWidget>

#include <utility>

namespace DetailHud {

void show(QWidget *host, int type, const QString &title, double seconds, std::function<void()> gone)
{
    if (!host) {
        if (gone)
            gone();
        return;
    }
    MRVTQCustomHUD *hud = MRVTQCustomHUD::loadFromNib();
    hud->setType(type);
    hud->setDismissAfterWithTime(seconds);
    hud->move(host->rect().center() - hud->rect().center());
    hud->setTitleStr(title);
    if (gone) {
        // A HUD already on show takes the text over and this one goes at
        // once: the text leaves with that one.
        MRVTQCustomHUD *showing = hud;
        for (MRVTQCustomHUD *older : host->findChildren<MRVTQCustomHUD *>(QString(), Qt::FindDirectChildrenOnly))
            showing = older;
        QObject::connect(showing, &QObject::destroyed, [gone = std::move(gone)] { gone(); });
    }
    hud->showInView(host);
}

} // namespace DetailHud
