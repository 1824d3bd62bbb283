#pragma once

#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ViewController.h"
#include "ui/SceneNames.h"

#include <QList>
#include <QPair>
#include <QString>

// The home tree's scenes of other areas stand in as plain screens (named
// after their scene), for as long as the object lives.
struct HomeStandIns
{
    QList<QPair<QString, Storyboard::Factory>> saved;
    HomeStandIns()
    {
        for (const QString id : {SceneName::BSMenuViewController, SceneName::SUNSlideSwitchDemoViewController}) {
            saved.append({id, Storyboard::replaceScene(id, [id] {
                              auto *screen = new ViewController;
                              screen->setObjectName(id);
                              return screen;
                          })});
        }
    }
    ~HomeStandIns()
    {
        for (const auto &[id, factory] : saved)
            Storyboard::replaceScene(id, factory);
    }
};
