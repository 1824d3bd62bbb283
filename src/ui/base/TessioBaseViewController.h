#pragma once

#include "platform/widgets/ImageView.h"
#include "platform/widgets/ViewController.h"
#include "ui/hud/MRVTQCustomActivityIndicatorView.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>

struct Notification;

// The themed base of most screens: full-screen background, status bar style,
// the themed navigation bar with a drawn back button, an empty-state view,
// one-call HUD helpers, and re-skinning at every theme change (loaded screens
// only, visible or not).
//
// The flags and the custom bar buttons are read when the view loads, so they
// must be set before the first view().
class TessioBaseViewController : public ViewController
{
    Q_OBJECT
public:
    using DismissBlock = std::function<void(bool finished)>;

    explicit TessioBaseViewController(QObject *parent = nullptr);
    ~TessioBaseViewController() override;

    // Null when the background was skipped (or before load).
    ImageView *baseBackGroundImageView() const { return m_baseBackGroundImageView; }
    // The covering layer over the background image (white at 0.7 by day).
    QWidget *baseBackGroundCover() const { return m_backGroundCover; }
    QColor baseBackGroundCoverColor() const;
    // Screens that want a darker ground (the side menu) change it after each re-skin.
    void setBaseBackGroundCoverColor(const QColor &color);

    // A custom left bar button; null gives the default back button. The
    // screen takes ownership.
    QPushButton *leftButton() const { return m_leftButton; }
    void setLeftButton(QPushButton *button);
    // A custom right bar button; null gives none. The screen takes ownership.
    // The base does not wire it to clickRightButton.
    QPushButton *rightButton() const { return m_rightButton; }
    void setRightButton(QPushButton *button);

    bool doNotSetNavi() const { return m_doNotSetNavi; }
    void setDoNotSetNavi(bool doNotSet) { m_doNotSetNavi = doNotSet; }
    bool doNotSetBackGroundImage() const { return m_doNotSetBackGroundImage; }
    void setDoNotSetBackGroundImage(bool doNotSet) { m_doNotSetBackGroundImage = doNotSet; }

    // Empty state: a tap on the container calls clickWhenNoData.
    QWidget *noContentView() const { return m_noContentView; }
    ImageView *noContentImage() const { return m_noContentImage; }
    // "没有数据"; stays hidden.
    QLabel *noContentTitle() const { return m_noContentTitle; }

    // Null until the first showActicity.
    MRVTQCustomActivityIndicatorView *activityIndicator() const { return m_activity; }

    virtual void addBackGroundImage();
    // Starts decoding the day pictures every base screen shows (background,
    // empty state), so that the first screen at start-up need not wait for them.
    static void prefetchImages();
    // Light content (white text).
    virtual void setStatusBar();
    // The themed "HomePage_nav_bg" over the bar and the status bar behind it.
    virtual void setNaviImage();
    virtual void createCustomNavigation();
    virtual void addNoContentView();

    void showNoContentView();
    void hidenNOContentView();

    // The message HUD in the screen's view: type 0 success, 1 notice,
    // 3 failure; a life of 0 keeps the HUD's default (1.25 s). A HUD already
    // in the view is reused.
    void showHUDWith(int type, const QString &title, double afterTime);
    void showHUDWith(int type, const QString &title, double afterTime, DismissBlock dismissBlock);
    void showHUDWith(int type, const QString &title);
    // In `view` (the screen's view when null), with or without the shade.
    void showHUDWith(int type, const QString &title, bool shade, QWidget *view, DismissBlock dismissBlock);
    // Kept for callers; they show nothing.
    void showHUDWith(int type, const QString &title, const QPixmap &image, bool animated, int animationType,
                     bool canRespond, QWidget *view);
    void hidenHUDWith(bool animated);

    // The loading indicator, created and centred on first use.
    void showActicity();
    void hidenActivity();

    // The points toast "积分+N" in the screen's view.
    void showAddIntegralWithScore(long score);

    // The default back chevron: 12 x 20 points, a white line.
    QPixmap getLeftImage() const;

    // Hooks.
    virtual void clickWhenNoData() {}
    virtual void clickRightButton(QObject *sender) { Q_UNUSED(sender) }
    // Runs when the screen leaves its navigation stack (or disappears with
    // none), or goes with its closing window; not when it is only covered
    // by a pushed screen.
    virtual void doWhenDisapper() {}
    // Default back action: pops, or dismisses when the screen is the only
    // one of its stack (or has none).
    virtual void clickLeftButton(QObject *sender);

    // Re-skins the screen; null when called outside a notification.
    virtual void themeChanged(const Notification *notification);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<ImageView> m_baseBackGroundImageView;
    QPointer<QWidget> m_backGroundCover;
    QPointer<QPushButton> m_leftButton;
    QPointer<QPushButton> m_rightButton;
    bool m_doNotSetNavi = false;
    bool m_doNotSetBackGroundImage = false;
    QPointer<QWidget> m_noContentView;
    QPointer<ImageView> m_noContentImage;
    QPointer<QLabel> m_noContentTitle;
    QPointer<MRVTQCustomActivityIndicatorView> m_activity;
};
