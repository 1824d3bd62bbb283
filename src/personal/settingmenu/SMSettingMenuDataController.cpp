/*
 * Backs the settings menu with the rows of SettingMenuList and with the stored login record. Row
 * values are found by their event name, changed in a copy of the list, and written back over the
 * caches copy of the list. The table's list is built only after the cache size has been measured.
 * The bind, logout and login paths each end by hiding the busy HUD held in m_HUD, and changes that
 * alter which rows are shown ask the delegate to reload.
 */
#include "personal/settingmenu/SMSettingMenuDataController.h"

#include "personal/settings/AppCache.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/UserInfo.h"
#include "ui/NotificationNames.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "util/SettingMenuList.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSettingMenuSource, "lanyu.personal.settingmenu")

const QString kEvent = QStringLiteral("event");
const QString kIsBind = QStringLiteral("isBind");
constexpr double kMessageLife = 2;

// Marks the stored login record as logged out; the microblog logout answer and a false bind state
// both use it.
void setLoginKindNone()
{
    UserInfo::updateUserInfo([](UserInfo &record) { record.loginStaus = UserInfo::LoginNone; });
}

void writeList(const QJsonArray &list)
{
    // The write is bounded by the record size limit; a failure is only logged, and callers are not
    // told.
    QString error;
    if (!FileWriter::replace(SettingMenuList::cachesPath(), QJsonDocument(list).toJson(),
                             {.maxBytes = BoundedFile::recordMaxBytes()}, &error))
        qCWarning(lcSettingMenuSource).noquote() << "the settings list could not be written:" << error;
}

} // namespace

SMSettingMenuDataController *SMSettingMenuDataController::shareSettingMenuDataCtl()
{
    // Built on the first call; this function never deletes it.
    static auto *shared = new SMSettingMenuDataController;
    return shared;
}

SMSettingMenuDataController::SMSettingMenuDataController(QObject *parent)
    : QObject(parent)
{
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    // bindWeibo posts kWeiboLogin on success and kWeiboCanceled on failure, so both outcomes come
    // back here through the notification centre.
    centre.addObserver(this, kLoginNotification, QVariant(), [this](const Notification &n) { bindState(n); });
    centre.addObserver(this, kWeiboLogin, QVariant(), [this](const Notification &n) { tessioLogin(n); });
    centre.addObserver(this, kWeiboCanceled, QVariant(), [this](const Notification &) { weiBoCanceled(); });
}

SMSettingMenuDataController::~SMSettingMenuDataController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    hideHUD();
}

QJsonArray SMSettingMenuDataController::getSettingDataArray() const
{
    return SettingMenuList::read();
}

void SMSettingMenuDataController::getSettingTableViewDataArray(QObject *context,
                                                               std::function<void(const QJsonArray &)> done) const
{
    // The list is read only after the size arrives. Example: rows clear, weibo (isBind false), qq
    // (isBind false) and logout lose the logout row, but the row stays when qq has isBind true. A
    // size of 12.5 is stored as "12.500000".
    cacheSize(context, [done = std::move(done)](double megabytes) {
        QJsonArray list = SettingMenuList::read();
        bool bound = false;
        int logout = -1;
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject row = list.at(i).toObject();
            const QString event = row.value(kEvent).toString();
            if (event == QLatin1String("clear")) {
                row.insert(QStringLiteral("cache"), QString::asprintf("%f", megabytes));
                list.replace(i, row);
            } else if (event == QLatin1String("weibo") || event == QLatin1String("qq")) {
                bound = bound || row.value(kIsBind).toBool();
            } else if (event == QLatin1String("logout") && logout < 0) {
                logout = i;
            }
        }
        if (!bound && logout >= 0)
            list.removeAt(logout);
        done(list);
    });
}

void SMSettingMenuDataController::updateEvent(const QString &event, const QString &key, const QJsonValue &value,
                                              QJsonArray &list) const
{
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject row = list.at(i).toObject();
        if (row.value(kEvent).toString() != event)
            continue;
        // A key the row lacks is never added, and only the first row with the event is looked at,
        // even when this returns early.
        if (!row.contains(key))
            return;
        row.insert(key, value);
        list.replace(i, row);
        // Without a caches copy, the change lives only in the caller's list.
        if (QFileInfo::exists(SettingMenuList::cachesPath()))
            writeList(list);
        return;
    }
}

void SMSettingMenuDataController::updateBind(const QString &event, bool bind)
{
    QJsonArray list = getSettingDataArray();
    updateEvent(event, kIsBind, bind, list);
    // A bind changes which rows the table shows, so the delegate reloads; the show-picture and
    // font-size updates do not call it.
    reloadDelegate();
}

void SMSettingMenuDataController::updateIsBindWeiBo(bool bind)
{
    updateBind(QStringLiteral("weibo"), bind);
}

void SMSettingMenuDataController::updateIsBindQQ(bool bind)
{
    updateBind(QStringLiteral("qq"), bind);
}

void SMSettingMenuDataController::updateIsShowPic(bool show)
{
    QJsonArray list = getSettingDataArray();
    updateEvent(QStringLiteral("showpicture"), QStringLiteral("showPic"), show, list);
}

void SMSettingMenuDataController::updateFontSize(double size)
{
    QJsonArray list = getSettingDataArray();
    // The size is kept as text: 17 becomes "17.000000", and getFontSize turns that back into 17.
    updateEvent(QStringLiteral("fontsize"), QStringLiteral("size"), QString::asprintf("%f", size), list);
}

bool SMSettingMenuDataController::isShowPic() const
{
    return SettingMenuList::firstRowWithEvent(getSettingDataArray(), QStringLiteral("showpicture"))
        .value(QStringLiteral("showPic"))
        .toBool();
}

double SMSettingMenuDataController::getFontSize() const
{
    const QJsonObject row = SettingMenuList::firstRowWithEvent(getSettingDataArray(), QStringLiteral("fontsize"));
    // A missing row or key, or a value that is not a string, reads as 0.
    return row.value(QStringLiteral("size")).toString().toDouble();
}

void SMSettingMenuDataController::cacheSize(QObject *context, std::function<void(double)> done) const
{
    // The bytes become megabytes before done sees them; done never runs if context is gone by
    // then.
    AppCache::measure(context, [done = std::move(done)](qint64 bytes) { done(AppCache::megabytes(bytes)); });
}

void SMSettingMenuDataController::cleanCache()
{
    // this is the context, so the outcome is shown only while this object lives. The delegate
    // reloads after either outcome.
    AppCache::clear(this, AppCache::AlsoDelete::UnkeptArticles, [this](bool ok) {
        // A store step that failed is told, never shown as a success.
        if (ok)
            MRVTQCustomHUD::showWithTitle(QStringLiteral("清理成功!"), kMessageLife, MRVTQCustomHUD::Success);
        else
            MRVTQCustomHUD::showWithTitle(QStringLiteral("清理失败!"), kMessageLife, MRVTQCustomHUD::Failure);
        reloadDelegate();
    });
}

void SMSettingMenuDataController::bindWeibo()
{
    // The HUD stays up until the login answer arrives.
    showHUD(QStringLiteral("正在登录,请稍后..."));
    // The client asks with the redirect address it was connected with at start.
    SocialClient::shared()->login(SocialPlatform::Microblog, this,
                                  [this](bool ok, const SocialUser &, const QString &) {
                                      if (ok) {
                                          // Nothing else ends the wait on a granted authorisation.
                                          hideHUD();
                                          NotificationCenter::defaultCenter().post(kWeiboLogin);
                                      } else {
                                          NotificationCenter::defaultCenter().post(kWeiboCanceled);
                                      }
                                  });
}

void SMSettingMenuDataController::logout()
{
    showHUD(QStringLiteral("正在注销,请稍后"));
    // With no stored record, the login kind of a default record is used.
    const int kind = UserInfo::readUserInfo().value_or(UserInfo()).loginStaus;
    // Only this microblog path resets the stored login kind, through requestDidFinishLoading; a QQ
    // or other login keeps its stored kind here.
    if (kind == UserInfo::LoginWeibo) {
        SocialClient::shared()->cancelAuthorization(SocialPlatform::Microblog);
        // The local client answers the logout at once.
        requestDidFinishLoading(QJsonValue());
        return;
    }
    if (kind == UserInfo::LoginQQ)
        SocialClient::shared()->cancelAuthorization(SocialPlatform::QZone);
    // Nothing else answers: the HUD would stay over the window.
    hideHUD();
}

void SMSettingMenuDataController::requestDidFinishLoading(const QJsonValue &result)
{
    Q_UNUSED(result)
    setLoginKindNone();
    hideHUD();
}

void SMSettingMenuDataController::requestDidFail(const QString &error)
{
    Q_UNUSED(error)
    hideHUD();
}

void SMSettingMenuDataController::weiBoCanceled()
{
    hideHUD();
}

void SMSettingMenuDataController::tessioLogin(const Notification &notification)
{
    Q_UNUSED(notification)
}

void SMSettingMenuDataController::bindState(const Notification &notification)
{
    // A notification whose object is not a boolean reads as false, so it also ends the login.
    if (!notification.object.toBool())
        setLoginKindNone();
    hideHUD();
    // kBindAccountState is posted whatever the object was, after the HUD is gone.
    NotificationCenter::defaultCenter().post(kBindAccountState);
}

void SMSettingMenuDataController::reloadDelegate()
{
    // The delegate is held weakly: with none set, or with it gone, nothing happens.
    if (SMSettingMenuDataCtlDelegate *delegate = m_delegate.get())
        delegate->reloadData();
}

void SMSettingMenuDataController::showHUD(const QString &text)
{
    // HUD() reads the same m_HUD, which as a QPointer turns null once the HUD object is destroyed.
    ProgressHUD::showInKeyWindow(m_HUD, text);
}

void SMSettingMenuDataController::hideHUD()
{
    ProgressHUD::hideAndDrop(m_HUD);
}
