#pragma once

#include "platform/widgets/WeakDelegate.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ProgressHUD;
struct Notification;

// What the older settings source asks of the list that shows it.
class SMSettingMenuDataCtlDelegate
{
public:
    virtual ~SMSettingMenuDataCtlDelegate() = default;
    // Optional: the rows changed (a bind, a cleared cache).
    virtual void reloadData() {}
};

// The older settings source: the rows of the settings menu list
// (SettingMenuList), the values kept in them, the cache's size and its
// clearing, and the microblog and QQ bind and logout through the social
// client. One shared instance; main thread only.
class SMSettingMenuDataController : public QObject
{
    Q_OBJECT
public:
    static SMSettingMenuDataController *shareSettingMenuDataCtl();

    explicit SMSettingMenuDataController(QObject *parent = nullptr);
    ~SMSettingMenuDataController() override;

    SMSettingMenuDataCtlDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SMSettingMenuDataCtlDelegate *delegate) { m_delegate.set(delegate); }

    // The list: the caches copy, written from the package's list first.
    QJsonArray getSettingDataArray() const;
    // The list with the current cache size in the "clear" row, without the
    // first "logout" row while neither platform is bound; handed to done on
    // the main thread (the size is measured off it), not after context died.
    void getSettingTableViewDataArray(QObject *context, std::function<void(const QJsonArray &list)> done) const;

    // Sets key of the first row of event in list when that row has the key
    // already, and then writes the list over the caches copy, only when that
    // copy exists.
    void updateEvent(const QString &event, const QString &key, const QJsonValue &value, QJsonArray &list) const;
    void updateIsBindWeiBo(bool bind);
    void updateIsBindQQ(bool bind);
    void updateIsShowPic(bool show);
    void updateFontSize(double size);

    bool isShowPic() const;
    double getFontSize() const;

    // Megabytes in the caches the settings may clear, on the main thread.
    void cacheSize(QObject *context, std::function<void(double megabytes)> done) const;
    // Clears them (the stored articles nothing keeps go too), then shows the
    // outcome and asks the delegate to reload.
    void cleanCache();

    // The microblog authorisation; bindQQ does nothing.
    void bindWeibo();
    void bindQQ() {}
    // Cancels the platform authorisation of the current login kind.
    void logout();

    // The microblog logout's answers.
    void requestDidFinishLoading(const QJsonValue &result);
    void requestDidFail(const QString &error);
    void weiBoCanceled();
    void tessioLogin(const Notification &notification);
    // "TessioBindQQorWeiboState": a false object ends the platform login.
    void bindState(const Notification &notification);

    // The busy HUD on the key window while it is up, else null.
    ProgressHUD *HUD() const { return m_HUD.data(); }

private:
    void updateBind(const QString &event, bool bind);
    void reloadDelegate();
    void showHUD(const QString &text);
    void hideHUD();

    WeakDelegate<SMSettingMenuDataCtlDelegate> m_delegate;
    QPointer<ProgressHUD> m_HUD;
};
