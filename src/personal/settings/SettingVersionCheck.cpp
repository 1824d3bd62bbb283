/*
 * Parented to the screen it serves. checkUpdate asks CheckVersionHelper and then shows either a
 * failure message, an update alert whose delegate is this object, or a latest-version message.
 * alertView opens the store address kept in Settings.
 */
#include "personal/settings/SettingVersionCheck.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/Settings.h"
#include "platform/services/OutsideLinks.h"
#include "ui/base/TessioBaseViewController.h"
#include "util/JsonFields.h"

#include <QJsonObject>
#include <QUrl>

SettingVersionCheck::SettingVersionCheck(TessioBaseViewController *screen)
    : QObject(screen)
    , m_screen(screen)
{}

void SettingVersionCheck::checkUpdate()
{
    // Both this object and the screen are guarded, since the reply can arrive after either is
    // gone.
    QPointer<SettingVersionCheck> self(this);
    CheckVersionHelper::checkVersion(this, [self](const QJsonValue &result, const QString &error) {
        if (!self || !self->m_screen)
            return;
        // A reply with neither a result nor an error (an empty body, a
        // refusal without a text) is no answer either.
        if (!error.isNull() || result.isUndefined()) {
            self->m_screen->showHUDWith(3, QStringLiteral("请求失败，请重试"), 2);
            return;
        }
        const QJsonObject body = result.toObject();
        // When "updateRet" reads as set, the alert shows the reply's "desc" as its message.
        if (JsonFields::flag(body.value(QStringLiteral("updateRet")))) {
            self->m_alert =
                new AlertView(QStringLiteral("版本更新"), JsonFields::text(body.value(QStringLiteral("desc"))), self,
                              QStringLiteral("下次提醒"), {QStringLiteral("马上升级")});
            self->m_alert->setObjectName(QStringLiteral("versionAlert"));
            self->m_alert->show(self->m_screen->view());
            return;
        }
        self->m_screen->showHUDWith(0, QStringLiteral("您已经是最新版本了!"), 2);
    });
}

void SettingVersionCheck::alertView(AlertView *, int buttonIndex)
{
    // Only index 1, taken as the "马上升级" button, is acted on.
    if (buttonIndex == 1)
        OutsideLinks::shared()->openUrl(QUrl(Settings::shared().string(Settings::AppStoreUrl)));
}
