#pragma once

#include "platform/widgets/AlertView.h"

#include <QObject>
#include <QPointer>

class TessioBaseViewController;

// The settings screen's version check (1141): a newer version offers the
// app's store page ("马上升级", through the outside-link service), else the
// screen says it is the latest; a failure says so whatever its cause.
class SettingVersionCheck : public QObject, public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit SettingVersionCheck(TessioBaseViewController *screen);

    void checkUpdate();
    // The alert on screen, if any.
    AlertView *alert() const { return m_alert; }

    void alertView(AlertView *alertView, int buttonIndex) override;

private:
    QPointer<TessioBaseViewController> m_screen;
    QPointer<AlertView> m_alert;
};
