/*
 * A navigation bar widget that draws its background and lays out a back chevron, left and right
 * item views, and either a title label or a custom title view. showItem() reparents an item's
 * views into the bar and keeps a connection that rebuilds them whenever the item changes. A
 * cross-fade between two screens runs in order: beginItemFade() snapshots the visible items into
 * an overlay, showItem() then attaches opacity effects to the new items, setItemFade() drives both
 * sides, and endItemFade() removes the overlay and the effects. paintEvent() fills the whole
 * widget, status bar area included.
 */
#include "platform/widgets/NavigationBar.h"

#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

// Items sit below the status bar, while the widget itself starts at the top of the status bar.
constexpr int BarTop = Window::StatusBarHeight;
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
    // A chevron drawn from (20, cy−10.5) through (10, cy) to (20, cy+10.5) with a 3-pixel round
    // pen; while pressed it is drawn at 30% alpha.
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
        // Mouse events pass through the overlay, so the new items under it can be tapped mid-fade.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(bar->rect());
    }
    // Set by setItemFade() to 1 − progress.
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
    // An item that was explicitly resized keeps its size; otherwise its size hint is used, grown
    // to at least 1×1. place() in showItem() resizes each item, so every later call returns that
    // size.
    return w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint().expandedTo(QSize(1, 1));
}

} // namespace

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
    // The cast holds because the constructor always creates a BackButton; the pop is animated.
    connect(static_cast<BackButton *>(m_backButton), &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->popViewController(true);
    });
    setTitleTextAttributes({});
}

void NavigationBar::setBackgroundImage(const QPixmap &image, BarMetrics metrics)
{
    // Slot 0 is Default and slot 1 is Compact; paintEvent() draws only slot 0.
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
    // A translucent bar lets content run under it, so the controller must lay out its views again.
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
    // Only items without a custom view get the tint, through their ButtonText palette role.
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
    // With no font given, the title uses 17-pixel bold; with no colour given, it is black.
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
    // The previous item's connection is dropped first; otherwise each showItem() call would add
    // another rebuild handler. The old views are hidden, not deleted.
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
    // The chevron shows only when there is no left item, a back button is asked for, and the item
    // does not hide it.
    m_backButton->setVisible(!m_leftView && withBackButton && !item->hidesBackButton());
    m_titleLabel->setText(item->title());
    m_titleLabel->setVisible(!m_titleView);
    tintTextItems();
    layoutItems();
    // An item shown during a fade gets opacity effects that start at the current progress.
    if (m_fadeLayer)
        fadeInShownItems();
}

QList<QWidget *> NavigationBar::itemWidgets() const
{
    return {m_titleLabel, m_backButton, m_leftView.data(), m_rightView.data(), m_titleView.data()};
}

void NavigationBar::beginItemFade()
{
    // Any earlier fade is ended first, so overlays never stack. The snapshot is drawn at the
    // device pixel ratio so it stays sharp.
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
        // Widgets that already have an effect, including ones faded in earlier in this same fade,
        // are left alone, so repeated showItem() calls add no second effect.
        if (!w || !w->isVisibleTo(this) || w->graphicsEffect())
            continue;
        auto *effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(m_fadeProgress);
        w->setGraphicsEffect(effect);
        m_fadeEffects.append({w, effect});
    }
    m_fadeLayer->raise();
}

// Progress runs from 0 to 1; at 0.25, the old picture shows at 0.75 and the new items at 0.25.
// Without an active fade this does nothing.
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
    // An effect is removed only if it is still the one installed, so an effect set later by
    // someone else stays. Resetting the progress to 1 makes items shown afterwards appear fully.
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
    // The label gets its geometry even while hidden, so it is already placed when a title view
    // goes away.
    m_titleLabel->setGeometry(width() / 2 - half, BarTop, 2 * half, Height);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap &image = m_images[0];
    // An opaque bar is filled white first, so a translucent image or colour is drawn over white.
    // An image stretches over the whole widget and skips the colour and the hairline.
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
    // Every position depends on the width, so items are laid out again on each resize.
    layoutItems();
}
