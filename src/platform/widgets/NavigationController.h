#pragma once

#include "platform/widgets/ViewController.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;
class NavigationController;
class PanGestureRecognizer;

// A button of a navigation bar: a custom widget, or a title or image with an
// action.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    // The item takes ownership of the widget.
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    BarButtonItem(const QString &title, std::function<void()> action, QObject *parent = nullptr);
    BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent = nullptr);
    ~BarButtonItem() override;

    // The widget the bar shows (built on first use for title and image items).
    QWidget *view();
    QWidget *customView() const { return m_customView; }

private:
    QPointer<QWidget> m_customView;
    QPointer<QWidget> m_builtView;
    QString m_title;
    QPixmap m_image;
    std::function<void()> m_action;
};

// What a screen shows in the navigation bar while it is on top.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr)
        : QObject(parent)
    {}
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // A widget in place of the title text; the item takes ownership.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);
    // Items are owned by the navigation item from here on.
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

Q_SIGNALS:
    void changed();

private:
    void replaceItem(QPointer<BarButtonItem> &slot, BarButtonItem *item);

    QString m_title;
    QPointer<QWidget> m_titleView;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    bool m_hidesBackButton = false;
};

enum class BarMetrics { Default, Compact };

struct TitleTextAttributes
{
    std::optional<QColor> color;
    std::optional<QFont> font;
};

// The 44-point bar under the status bar. Its background reaches up behind
// the status bar (64 points in all), so bar images are drawn over the whole
// height. A translucent bar lets the content show through where the image or
// the bar colour is not opaque, and content extends under it.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 44;

    explicit NavigationBar(NavigationController *controller, QWidget *parent = nullptr);

    void setBackgroundImage(const QPixmap &image, BarMetrics metrics = BarMetrics::Default);
    QPixmap backgroundImage(BarMetrics metrics = BarMetrics::Default) const;
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor &color);
    // The colour of the default back chevron and of text items.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    TitleTextAttributes titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(const TitleTextAttributes &attributes);

    // The bar's own frame in its controller's view (below the status bar).
    QRect barFrame() const;

    // The widgets on show, for tests and for screens that adjust them.
    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *leftView() const { return m_leftView; }
    QWidget *rightView() const { return m_rightView; }
    QWidget *backButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class NavigationController;
    void showItem(NavigationItem *item, bool withBackButton);
    void layoutItems();
    // Cross-fading the items of one screen into those of the next: a picture
    // of the items on show fades out over the bar while the items shown
    // after it fade in, by the progress given.
    void beginItemFade();
    void setItemFade(double progress);
    void endItemFade();
    void fadeInShownItems();
    QList<QWidget *> itemWidgets() const;
    void tintTextItems();

    NavigationController *m_controller;
    QPixmap m_images[2];
    bool m_translucent = true;
    QColor m_barTint;
    QColor m_tint;
    TitleTextAttributes m_titleAttributes;
    QLabel *m_titleLabel;
    QWidget *m_backButton;
    QPointer<QWidget> m_leftView;
    QPointer<QWidget> m_rightView;
    QPointer<QWidget> m_titleView;
    QPointer<NavigationItem> m_item;
    QMetaObject::Connection m_itemChanged;
    QPointer<QWidget> m_fadeLayer;
    QList<QPair<QPointer<QWidget>, QPointer<QGraphicsOpacityEffect>>> m_fadeEffects;
    double m_fadeProgress = 1;
};

// A stack of screens with a navigation bar. Pushes slide the new screen in
// from the right, pops slide it out; dragging from the left edge pops
// interactively (swipe back). Other gestures can defer to the swipe back by
// requiring interactivePopGestureRecognizer() to fail.
//
// The stack owns its screens; a popped screen is deleted once its transition
// has finished (later, on the event loop).
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    static constexpr double TransitionDuration = 0.35;
    static constexpr double HideShowBarDuration = 0.2;
    static constexpr int EdgeWidth = 20;

    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The top screen, or what it presents.
    ViewController *visibleViewController() const;

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    // Animated, the bar slides up out of the screen (or down into it) while
    // the top screen's view grows (or shrinks) with it when it does not lie
    // under the bar. isNavigationBarHidden() is the new state at once.
    void setNavigationBarHidden(bool hidden, bool animated = false);

    PanGestureRecognizer *interactivePopGestureRecognizer();
    bool isInTransition() const { return m_transition != nullptr; }

    // The frame a screen's view takes in the stack's view.
    QRect contentFrameFor(ViewController *controller) const;

Q_SIGNALS:
    // A push or pop (animated or not, interactive or not) has finished.
    void transitionFinished();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ViewController;
    friend class NavigationBar;
    struct Transition;
    void startTransition(ViewController *from, ViewController *to, bool push, bool animated,
                         const QList<ViewController *> &removed, bool interactive = false);
    void setTransitionProgress(double progress);
    void finishTransition(bool completed);
    void completeRunningTransition();
    void layoutViews();
    void updateBar();
    void handleSwipeBack();
    void attachView(ViewController *controller);
    void removeFromStack(ViewController *controller);
    // A screen that has left the stack for good: deleted on the event loop.
    void release(ViewController *controller);
    bool isShowing() const;

    NavigationBar *m_bar = nullptr;
    bool m_barHidden = false;
    QPointer<QVariantAnimation> m_barAnimation;
    int m_barAnimations = 0;
    PanGestureRecognizer *m_swipeBack = nullptr;
    Transition *m_transition = nullptr;
};
