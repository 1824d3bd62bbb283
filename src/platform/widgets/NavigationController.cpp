#include "platform/widgets/NavigationController.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int BarTop = Window::StatusBarHeight;
constexpr int BarBottom = Window::StatusBarHeight + NavigationBar::Height;
constexpr int ItemMargin = 16;
const QColor DefaultTint(0, 122, 255);

// The default back button: a chevron in the bar's tint colour.
class BackButton : public QAbstractButton
{
public:
    explicit BackButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("navigationBackButton"));
        setFixedSize(44, NavigationBar::Height);
        setCursor(Qt::PointingHandCursor);
    }
    QColor tint = DefaultTint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = tint;
        if (isDown())
            c.setAlphaF(0.3);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double cy = height() / 2.0;
        QPainterPath path;
        path.moveTo(20, cy - 10.5);
        path.lineTo(10, cy);
        path.lineTo(20, cy + 10.5);
        p.drawPath(path);
    }
};

// A picture of the items a bar showed, fading out over it.
class ItemFadeLayer : public QWidget
{
public:
    ItemFadeLayer(QWidget *bar, const QPixmap &picture)
        : QWidget(bar)
        , m_picture(picture)
    {
        setObjectName(QStringLiteral("navigationBarFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(bar->rect());
    }
    double opacity = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(opacity);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

QSize itemSize(QWidget *w)
{
    return w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint().expandedTo(QSize(1, 1));
}

} // namespace

// --- BarButtonItem ----------------------------------------------------------

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent)
    : QObject(parent)
    , m_customView(customView)
{}

BarButtonItem::BarButtonItem(const QString &title, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_action(std::move(action))
{}

BarButtonItem::BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_action(std::move(action))
{}

BarButtonItem::~BarButtonItem()
{
    delete m_customView.data();
    delete m_builtView.data();
}

QWidget *BarButtonItem::view()
{
    if (m_customView)
        return m_customView;
    if (!m_builtView) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("barButtonItem"));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        if (!m_image.isNull()) {
            button->setIcon(QIcon(m_image));
            button->setIconSize(m_image.deviceIndependentSize().toSize());
        } else {
            button->setText(m_title);
        }
        QObject::connect(button, &QToolButton::clicked, this, [this] {
            if (m_action)
                m_action();
        });
        m_builtView = button;
    }
    return m_builtView;
}

// --- NavigationItem ---------------------------------------------------------

NavigationItem::~NavigationItem()
{
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    if (view == m_titleView)
        return;
    delete m_titleView.data();
    m_titleView = view;
    Q_EMIT changed();
}

void NavigationItem::replaceItem(QPointer<BarButtonItem> &slot, BarButtonItem *item)
{
    if (item == slot)
        return;
    delete slot.data();
    slot = item;
    if (item)
        item->setParent(this);
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    replaceItem(m_left, item);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    replaceItem(m_right, item);
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    Q_EMIT changed();
}

// --- NavigationBar ----------------------------------------------------------

NavigationBar::NavigationBar(NavigationController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_tint(DefaultTint)
{
    setObjectName(QStringLiteral("navigationBar"));
    m_titleLabel = new Label(this);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_backButton = new BackButton(this);
    m_backButton->hide();
    connect(static_cast<BackButton *>(m_backButton), &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->popViewController(true);
    });
    setTitleTextAttributes({});
}

void NavigationBar::setBackgroundImage(const QPixmap &image, BarMetrics metrics)
{
    m_images[metrics == BarMetrics::Compact ? 1 : 0] = image;
    update();
}

QPixmap NavigationBar::backgroundImage(BarMetrics metrics) const
{
    return m_images[metrics == BarMetrics::Compact ? 1 : 0];
}

void NavigationBar::setTranslucent(bool translucent)
{
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    update();
    if (m_controller)
        m_controller->layoutViews();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tint = color;
    static_cast<BackButton *>(m_backButton)->tint = color;
    m_backButton->update();
    tintTextItems();
}

// Title and image items take the tint; custom views keep their own colours.
void NavigationBar::tintTextItems()
{
    if (!m_item)
        return;
    for (BarButtonItem *item : {m_item->leftBarButtonItem(), m_item->rightBarButtonItem()}) {
        if (!item || item->customView())
            continue;
        QWidget *button = item->view();
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, m_tint);
        button->setPalette(palette);
    }
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes &attributes)
{
    m_titleAttributes = attributes;
    QFont font = attributes.font.value_or(QFont());
    if (!attributes.font) {
        font.setPixelSize(17);
        font.setBold(true);
    }
    m_titleLabel->setFont(font);
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, attributes.color.value_or(QColor(Qt::black)));
    m_titleLabel->setPalette(pal);
    layoutItems();
}

QRect NavigationBar::barFrame() const
{
    return QRect(x(), y() + BarTop, width(), Height);
}

QWidget *NavigationBar::backButton() const
{
    return m_backButton->isVisibleTo(this) ? m_backButton : nullptr;
}

void NavigationBar::showItem(NavigationItem *item, bool withBackButton)
{
    disconnect(m_itemChanged);
    for (QWidget *w : {m_leftView.data(), m_rightView.data(), m_titleView.data()})
        if (w)
            w->hide();
    m_leftView = m_rightView = m_titleView = nullptr;
    m_item = item;
    if (!item) {
        m_titleLabel->clear();
        m_backButton->hide();
        return;
    }
    m_itemChanged =
        connect(item, &NavigationItem::changed, this, [this, item, withBackButton] { showItem(item, withBackButton); });
    auto place = [this](QWidget *w) {
        if (!w)
            return w;
        if (w->parentWidget() != this)
            w->setParent(this);
        w->resize(itemSize(w));
        w->show();
        return w;
    };
    m_leftView = item->leftBarButtonItem() ? place(item->leftBarButtonItem()->view()) : nullptr;
    m_rightView = item->rightBarButtonItem() ? place(item->rightBarButtonItem()->view()) : nullptr;
    m_titleView = place(item->titleView());
    m_backButton->setVisible(!m_leftView && withBackButton && !item->hidesBackButton());
    m_titleLabel->setText(item->title());
    m_titleLabel->setVisible(!m_titleView);
    tintTextItems();
    layoutItems();
    if (m_fadeLayer)
        fadeInShownItems();
}

QList<QWidget *> NavigationBar::itemWidgets() const
{
    return {m_titleLabel, m_backButton, m_leftView.data(), m_rightView.data(), m_titleView.data()};
}

void NavigationBar::beginItemFade()
{
    endItemFade();
    const qreal dpr = devicePixelRatioF();
    QPixmap picture(size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        for (QWidget *w : itemWidgets()) {
            if (w && w->isVisibleTo(this))
                w->render(&painter, w->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    m_fadeLayer = new ItemFadeLayer(this, picture);
    m_fadeLayer->show();
    m_fadeLayer->raise();
    m_fadeProgress = 0;
}

// The items on show fade in with the progress; an item that has an effect
// of its own shows at once.
void NavigationBar::fadeInShownItems()
{
    for (QWidget *w : itemWidgets()) {
        if (!w || !w->isVisibleTo(this) || w->graphicsEffect())
            continue;
        auto *effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(m_fadeProgress);
        w->setGraphicsEffect(effect);
        m_fadeEffects.append({w, effect});
    }
    m_fadeLayer->raise();
}

void NavigationBar::setItemFade(double progress)
{
    if (!m_fadeLayer)
        return;
    m_fadeProgress = progress;
    static_cast<ItemFadeLayer *>(m_fadeLayer.data())->opacity = 1 - progress;
    m_fadeLayer->update();
    for (const auto &[widget, effect] : std::as_const(m_fadeEffects)) {
        if (effect)
            effect->setOpacity(progress);
    }
}

void NavigationBar::endItemFade()
{
    delete m_fadeLayer.data();
    for (const auto &[widget, effect] : std::as_const(m_fadeEffects)) {
        if (widget && effect && widget->graphicsEffect() == effect)
            widget->setGraphicsEffect(nullptr);
    }
    m_fadeEffects.clear();
    m_fadeProgress = 1;
}

void NavigationBar::layoutItems()
{
    const int cy = BarTop + Height / 2;
    int left = ItemMargin;
    int right = width() - ItemMargin;
    if (m_backButton->isVisibleTo(this)) {
        m_backButton->move(0, BarTop);
        left = m_backButton->width();
    }
    if (m_leftView) {
        const QSize s = itemSize(m_leftView);
        m_leftView->setGeometry(ItemMargin, cy - s.height() / 2, s.width(), s.height());
        left = ItemMargin + s.width();
    }
    if (m_rightView) {
        const QSize s = itemSize(m_rightView);
        m_rightView->setGeometry(width() - ItemMargin - s.width(), cy - s.height() / 2, s.width(), s.height());
        right = width() - ItemMargin - s.width();
    }
    // The title is centred on the bar, narrowed symmetrically to clear the items.
    const int half = qMax(0, qMin(width() / 2 - left, right - width() / 2) - 4);
    if (m_titleView) {
        const QSize s = itemSize(m_titleView);
        const int w = qMin(s.width(), 2 * half);
        m_titleView->setGeometry(width() / 2 - w / 2, cy - s.height() / 2, w, s.height());
    }
    m_titleLabel->setGeometry(width() / 2 - half, BarTop, 2 * half, Height);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap &image = m_images[0];
    if (!m_translucent)
        p.fillRect(rect(), Qt::white);
    if (!image.isNull()) {
        p.drawPixmap(rect(), image);
        return;
    }
    QColor bar = m_barTint.isValid() ? m_barTint : QColor(247, 247, 247);
    if (m_translucent)
        bar.setAlphaF(bar.alphaF() * 0.92);
    p.fillRect(rect(), bar);
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 77));
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

// --- NavigationController ---------------------------------------------------

struct NavigationController::Transition
{
    QPointer<ViewController> from;
    QPointer<ViewController> to;
    bool push = true;
    bool interactive = false;
    bool onScreen = false;
    bool completing = true;
    double progress = 0;
    QList<QPointer<ViewController>> removed;
    QPointer<QVariantAnimation> animation;
};

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent)
{
    if (root)
        setViewControllers({root});
}

NavigationController::~NavigationController()
{
    if (m_transition) {
        for (const auto &c : std::as_const(m_transition->removed))
            delete c.data();
        delete m_transition;
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return childViewControllers();
}

ViewController *NavigationController::topViewController() const
{
    const auto stack = childViewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

NavigationBar *NavigationController::navigationBar()
{
    view();
    return m_bar;
}

PanGestureRecognizer *NavigationController::interactivePopGestureRecognizer()
{
    view();
    return m_swipeBack;
}

bool NavigationController::isShowing() const
{
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

void NavigationController::loadView()
{
    auto *w = new QWidget;
    w->resize(Window::mainScreenSize());
    setView(w);
    m_bar = new NavigationBar(this, w);
    m_bar->setGeometry(0, 0, w->width(), BarBottom);
}

void NavigationController::viewDidLoad()
{
    if (ViewController *top = topViewController())
        attachView(top);
    updateBar();

    m_swipeBack = new PanGestureRecognizer(viewIfLoaded(), [this](GestureRecognizer *) { handleSwipeBack(); });
    m_swipeBack->setObjectName(QStringLiteral("swipeBack"));
    m_swipeBack->setShouldReceiveTouch([this](GestureRecognizer *, QWidget *, QPointF at) {
        return childViewControllers().size() > 1 && !m_transition && at.x() <= EdgeWidth;
    });
    m_swipeBack->setShouldBegin([](GestureRecognizer *r) {
        const QPointF t = static_cast<PanGestureRecognizer *>(r)->translationInView();
        return t.x() > 0 && std::abs(t.x()) > std::abs(t.y());
    });
}

void NavigationController::viewWillAppear(bool animated)
{
    if (!m_transition)
        if (ViewController *top = topViewController())
            top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool)
{
    if (!m_transition)
        if (ViewController *top = topViewController())
            top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated)
{
    completeRunningTransition();
    if (ViewController *top = topViewController())
        top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool)
{
    if (ViewController *top = topViewController())
        top->endAppearanceTransition();
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize) {
        m_bar->setGeometry(0, m_bar->y(), viewIfLoaded()->width(), BarBottom);
        if (m_transition)
            setTransitionProgress(m_transition->progress);
        else
            layoutViews();
        viewDidLayoutSubviews();
    }
    return ViewController::eventFilter(watched, event);
}

QRect NavigationController::contentFrameFor(ViewController *controller) const
{
    const QWidget *v = viewIfLoaded();
    const QRect full = v ? v->rect() : QRect(QPoint(), Window::mainScreenSize());
    if (m_barHidden || !controller)
        return full;
    const bool translucent = m_bar ? m_bar->isTranslucent() : true;
    if ((controller->edgesForExtendedLayout() & RectEdgeTop) &&
        (translucent || controller->extendedLayoutIncludesOpaqueBars()))
        return full;
    return full.adjusted(0, BarBottom, 0, 0);
}

void NavigationController::attachView(ViewController *controller)
{
    QWidget *host = viewIfLoaded();
    if (!host || !controller)
        return;
    QWidget *v = controller->view();
    if (v->parentWidget() != host)
        v->setParent(host);
    v->setGeometry(contentFrameFor(controller));
    v->show();
    m_bar->raise();
}

void NavigationController::layoutViews()
{
    if (!viewIfLoaded() || !m_bar)
        return;
    m_bar->setVisible(!m_barHidden || m_barAnimation);
    if (m_transition) {
        setTransitionProgress(m_transition->progress);
        return;
    }
    ViewController *top = topViewController();
    for (ViewController *c : childViewControllers()) {
        QWidget *v = c->viewIfLoaded();
        if (!v || v->parentWidget() != viewIfLoaded())
            continue;
        if (c == top)
            v->setGeometry(contentFrameFor(c));
        else
            v->hide();
    }
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    ViewController *shown = m_transition && m_transition->to ? m_transition->to.data() : topViewController();
    const int index = childViewControllers().indexOf(shown);
    m_bar->showItem(shown ? shown->navigationItem() : nullptr, index > 0);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == m_barHidden)
        return;
    // A change while the bar still slides goes on from where the bar is.
    const bool sliding = m_barAnimation;
    const int barFrom = sliding || (m_bar && !m_bar->isHidden()) ? (m_bar ? m_bar->y() : 0) : -BarBottom;
    ++m_barAnimations;
    if (QVariantAnimation *running = m_barAnimation)
        running->stop();
    m_barAnimation = nullptr;
    ViewController *top = m_transition ? nullptr : topViewController();
    QPointer<QWidget> content = top ? top->viewIfLoaded() : nullptr;
    const QRect contentFrom = content ? content->geometry() : QRect();
    m_barHidden = hidden;
    if (!animated || !m_bar || !isShowing()) {
        if (m_bar)
            m_bar->move(0, 0);
        layoutViews();
        return;
    }
    const QRect contentTo = content ? contentFrameFor(top) : QRect();
    const int barTo = hidden ? -BarBottom : 0;
    m_bar->move(0, barFrom);
    m_bar->show();
    m_bar->raise();
    const int generation = m_barAnimations;
    m_barAnimation = Animation::run(
        HideShowBarDuration, QEasingCurve::InOutQuad, this,
        [this, barFrom, barTo, content, contentFrom, contentTo](double p) {
            m_bar->move(0, qRound(barFrom + (barTo - barFrom) * p));
            if (content && !m_transition) {
                const auto mix = [p](int a, int b) { return qRound(a + (b - a) * p); };
                content->setGeometry(
                    QRect(QPoint(mix(contentFrom.left(), contentTo.left()), mix(contentFrom.top(), contentTo.top())),
                          QPoint(mix(contentFrom.right(), contentTo.right()),
                                 mix(contentFrom.bottom(), contentTo.bottom()))));
            }
        },
        [this, generation](bool) {
            if (generation != m_barAnimations)
                return;
            m_barAnimation = nullptr;
            m_bar->move(0, 0);
            layoutViews();
        });
}

void NavigationController::removeFromStack(ViewController *controller)
{
    // Out of the stack at once, as callers expect, but still this stack's
    // child until its transition has finished.
    m_children.removeAll(controller);
}

void NavigationController::release(ViewController *controller)
{
    if (QWidget *v = controller->viewIfLoaded())
        v->hide();
    controller->m_parent = nullptr;
    controller->setParent(nullptr);
    controller->didMoveToParentViewController(nullptr);
    controller->deleteLater();
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || childViewControllers().contains(controller))
        return;
    completeRunningTransition();
    ViewController *from = topViewController();
    addChildViewController(controller);
    if (!isViewLoaded() || !from) {
        attachView(controller);
        updateBar();
        if (appearance() == Appearance::Appeared) {
            controller->beginAppearanceTransition(true, false);
            controller->endAppearanceTransition();
        }
        controller->didMoveToParentViewController(this);
        return;
    }
    startTransition(from, controller, true, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    const auto stack = childViewControllers();
    if (stack.size() < 2)
        return nullptr;
    completeRunningTransition();
    ViewController *top = stack.last();
    popToViewController(stack.at(stack.size() - 2), animated);
    return top;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const auto stack = childViewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    completeRunningTransition();
    const auto stack = childViewControllers();
    const int index = stack.indexOf(controller);
    if (index < 0 || index == stack.size() - 1)
        return {};
    QList<ViewController *> removed = stack.mid(index + 1);
    for (ViewController *c : removed) {
        c->willMoveToParentViewController(nullptr);
        removeFromStack(c);
    }
    if (!isViewLoaded()) {
        for (ViewController *c : removed)
            release(c);
        return removed;
    }
    startTransition(removed.last(), controller, false, animated, removed);
    return removed;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    completeRunningTransition();
    const auto old = childViewControllers();
    ViewController *oldTop = old.isEmpty() ? nullptr : old.last();
    QList<ViewController *> removed;
    for (ViewController *c : old) {
        if (!controllers.contains(c)) {
            c->willMoveToParentViewController(nullptr);
            removeFromStack(c);
            removed.append(c);
        }
    }
    m_children.clear();
    for (ViewController *c : controllers) {
        if (!c)
            continue;
        if (c->m_parent == this) {
            m_children.append(c);
        } else {
            addChildViewController(c);
            c->didMoveToParentViewController(this);
        }
    }
    ViewController *newTop = topViewController();
    if (isViewLoaded() && oldTop && newTop && oldTop != newTop) {
        startTransition(oldTop, newTop, !old.contains(newTop), animated, removed);
        return;
    }
    if (isViewLoaded() && newTop) {
        attachView(newTop);
        if (!oldTop && appearance() == Appearance::Appeared) {
            newTop->beginAppearanceTransition(true, false);
            newTop->endAppearanceTransition();
        }
    }
    for (ViewController *c : removed)
        release(c);
    layoutViews();
    updateBar();
}

void NavigationController::startTransition(ViewController *from, ViewController *to, bool push, bool animated,
                                           const QList<ViewController *> &removed, bool interactive)
{
    auto *t = new Transition;
    t->from = from;
    t->to = to;
    t->push = push;
    t->interactive = interactive;
    t->onScreen = isShowing();
    for (ViewController *c : removed)
        t->removed.append(c);
    m_transition = t;

    attachView(to);
    if (push)
        to->view()->raise();
    else if (from && from->viewIfLoaded())
        to->view()->stackUnder(from->viewIfLoaded());
    m_bar->raise();
    animated = animated && t->onScreen;
    if (t->onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated || interactive);
        to->beginAppearanceTransition(true, animated || interactive);
    }
    if (t->onScreen && (animated || interactive))
        m_bar->beginItemFade();
    updateBar();
    setTransitionProgress(0);
    if (interactive)
        return;
    if (!animated) {
        finishTransition(true);
        return;
    }
    t->animation = Animation::run(
        TransitionDuration, QEasingCurve::OutCubic, this, [this](double p) { setTransitionProgress(p); },
        [this, t](bool) {
            if (m_transition == t)
                finishTransition(t->completing);
        });
}

void NavigationController::setTransitionProgress(double progress)
{
    Transition *t = m_transition;
    if (!t)
        return;
    t->progress = progress;
    const int w = viewIfLoaded()->width();
    // The covered screen moves a third as far, as on a phone.
    auto place = [this](ViewController *c, double dx) {
        if (!c || !c->viewIfLoaded())
            return;
        c->viewIfLoaded()->setGeometry(contentFrameFor(c).translated(qRound(dx), 0));
    };
    if (t->push) {
        place(t->to, w * (1 - progress));
        place(t->from, -w * 0.3 * progress);
    } else {
        place(t->from, w * progress);
        place(t->to, -w * 0.3 * (1 - progress));
    }
    m_bar->setItemFade(progress);
}

void NavigationController::finishTransition(bool completed)
{
    Transition *t = m_transition;
    if (!t)
        return;
    if (QVariantAnimation *a = t->animation) {
        t->animation = nullptr;
        a->disconnect();
        a->stop();
        a->deleteLater();
    }
    setTransitionProgress(completed ? 1 : 0);
    m_transition = nullptr;

    ViewController *gone = completed ? t->from.data() : t->to.data();
    ViewController *shown = completed ? t->to.data() : t->from.data();
    if (!completed) {
        // A cancelled swipe back: the popped screens return to the stack.
        for (const auto &c : std::as_const(t->removed))
            if (c)
                m_children.append(c.data());
        t->removed.clear();
        if (t->onScreen) {
            if (t->from)
                t->from->beginAppearanceTransition(true, true);
            if (t->to)
                t->to->beginAppearanceTransition(false, true);
        }
    }
    if (gone && gone->viewIfLoaded())
        gone->viewIfLoaded()->hide();
    if (shown && shown->viewIfLoaded())
        shown->viewIfLoaded()->setGeometry(contentFrameFor(shown));
    if (t->onScreen) {
        if (gone)
            gone->endAppearanceTransition();
        if (shown)
            shown->endAppearanceTransition();
    }
    if (completed && t->push && t->to)
        t->to->didMoveToParentViewController(this);
    for (const auto &c : std::as_const(t->removed))
        if (c)
            release(c);
    delete t;
    layoutViews();
    updateBar();
    m_bar->endItemFade();
    Q_EMIT transitionFinished();
}

void NavigationController::completeRunningTransition()
{
    if (!m_transition)
        return;
    if (m_transition->interactive && !m_transition->animation)
        finishTransition(false);
    else
        finishTransition(m_transition->completing);
}

void NavigationController::handleSwipeBack()
{
    const int w = qMax(1, viewIfLoaded()->width());
    switch (m_swipeBack->state()) {
    case GestureRecognizer::State::Began: {
        const auto stack = childViewControllers();
        if (stack.size() < 2 || m_transition)
            return;
        ViewController *top = stack.last();
        ViewController *below = stack.at(stack.size() - 2);
        top->willMoveToParentViewController(nullptr);
        removeFromStack(top);
        startTransition(top, below, false, false, {top}, true);
        break;
    }
    case GestureRecognizer::State::Changed:
        if (m_transition && m_transition->interactive)
            setTransitionProgress(qBound(0.0, m_swipeBack->translationInView().x() / w, 1.0));
        break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        Transition *t = m_transition;
        if (!t || !t->interactive)
            return;
        const double v = m_swipeBack->velocityInView().x();
        const bool ended = m_swipeBack->state() == GestureRecognizer::State::Ended;
        t->completing = ended && (v > 300 || (v > -300 && t->progress > 0.5));
        const double from = t->progress;
        const double to = t->completing ? 1.0 : 0.0;
        const double seconds = qMax(0.1, TransitionDuration * std::abs(to - from));
        t->animation = Animation::run(
            seconds, QEasingCurve::OutCubic, this,
            [this, from, to](double p) { setTransitionProgress(from + (to - from) * p); },
            [this, t](bool) {
                if (m_transition == t)
                    finishTransition(t->completing);
            });
        break;
    }
    default:
        break;
    }
}
