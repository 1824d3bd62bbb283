/*
 * Builds and fills the title block at the top of the reading page with fixed geometry: a wrapping
 * title, a sub-head row of source, date and channel, the praise and tread counters, the read
 * count, the listen button and a one-pixel divider. showArticle() sizes the title to its text and
 * moves the sub-head and divider under it, so the block's height follows the title. applyColors()
 * takes colours and counter icons from the theme at construction and again at each theme-change
 * notification. It reads the flags that showMarks() sets, so selected icons survive a re-skin. The
 * praise and tread animations fly a rotated copy of the icon over the block while the real icon is
 * hidden.
 */
#include "reading/detail/DetailTitleBlock.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/ImageView.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailStyle.h"
#include "store/Articles.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HPCommon.h"

#include "platform/widgets/Animation.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <cmath>

using DetailStyle::setBackground;
using DetailStyle::setTextColor;

namespace {

// The block's geometry, in points.
constexpr int kTitleTop = 15;
// Fits two rows: labels at y 4 to 22 and counters at 28 to 52.
constexpr int kSubHeadHeight = 56;
constexpr double kJumpSeconds = 0.5;
constexpr double kJumpHeight = 22;

// A counter icon on its way up: drawn turned by an angle, over the block,
// so that it may leave its area (a widget cannot draw outside its parent).
class JumpingIcon : public QWidget
{
public:
    // The square's side is the icon's diagonal, so any rotation fits; a 16×16 icon gives
    // ceil(22.63) = 23.
    JumpingIcon(const QImage &image, QSize iconSize, QWidget *parent)
        : QWidget(parent)
        , m_image(image)
        , m_iconSize(iconSize)
    {
        setObjectName(QStringLiteral("jumpingIcon"));
        // Mouse events pass through, so the flying copy never catches taps meant for the widgets
        // under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Room for the turned icon.
        const int side = int(std::ceil(std::hypot(iconSize.width(), iconSize.height())));
        resize(side, side);
    }
    void place(QPointF centre, double angle)
    {
        // The angle is in radians, is stored for the next paint, and the widget is centred on
        // `centre` after rounding to whole pixels.
        m_angle = angle;
        move(int(std::round(centre.x() - width() / 2.0)), int(std::round(centre.y() - height() / 2.0)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(width() / 2.0, height() / 2.0);
        // QPainter::rotate takes degrees; the drawing pivots on the widget's centre and the icon
        // is drawn centred on the origin at its own size.
        p.rotate(qRadiansToDegrees(m_angle));
        const QSizeF s = m_iconSize;
        p.drawImage(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), m_image);
    }

private:
    QImage m_image;
    QSize m_iconSize;
    double m_angle = 0;
};

} // namespace

DetailTitleBlock::DetailTitleBlock(QWidget *parent, int width)
    : QWidget(parent)
{
    const int w = width;
    setObjectName(QStringLiteral("titleView"));
    // The starting height 15 + 30 + 56 + 10 = 111 assumes a one-line, 30-point title;
    // showArticle() recomputes it.
    setGeometry(0, 0, w, kTitleTop + 30 + kSubHeadHeight + 10);
    m_titleTextView = Labels::make(this, "titleTextView", Labels::size(22).bold().wrap());
    m_titleTextView->setGeometry(15, kTitleTop, w - 30, 30);

    m_subHeadView = new QWidget(this);
    m_subHeadView->setObjectName(QStringLiteral("subHeadView"));
    m_subHeadView->setGeometry(15, kTitleTop + 30, w - 30, kSubHeadHeight);
    // sw is the sub-head's width, used to right-align the channel label and the listen button.
    const int sw = w - 30;
    m_sourceLabel = Labels::make(m_subHeadView, "sourceLabel", Labels::size(12));
    m_sourceLabel->setGeometry(0, 4, 110, 18);
    m_dateLabel = Labels::make(m_subHeadView, "dateLabel", Labels::size(12));
    m_dateLabel->setGeometry(115, 4, 120, 18);
    m_channelname =
        Labels::make(m_subHeadView, "channelname", Labels::size(12).align(Qt::AlignRight | Qt::AlignVCenter));
    m_channelname->setGeometry(sw - 110, 4, 110, 18);

    // Builds one 62×24 counter box in the second row, with a 16-point icon and a 36-wide number
    // label, and hands those two back through the reference parameters.
    const auto counter = [&](const char *viewName, const char *imageName, const char *numberName, int x,
                             ImageView *&image, QLabel *&number) {
        auto *v = new QWidget(m_subHeadView);
        v->setObjectName(QLatin1String(viewName));
        v->setGeometry(x, 28, 62, 24);
        image = new ImageView(v);
        image->setObjectName(QLatin1String(imageName));
        image->setGeometry(6, 4, 16, 16);
        number = Labels::make(v, numberName, Labels::size(12));
        number->setGeometry(24, 0, 36, 24);
        return v;
    };
    m_praiseView = counter("praiseView", "praiseImageView", "praiseNumber", 0, m_praiseImageView, m_praiseNumber);
    // The praise box is at x 0, tread at 70 and the read count at 142, leaving gaps of 8 and 10
    // after the 62-wide boxes.
    m_treadView = counter("treadView", "treadImageView", "treadNumber", 70, m_treadImageView, m_treadNumber);
    m_hitCountLabel = Labels::make(m_subHeadView, "hitCountLabel", Labels::size(12));
    m_hitCountLabel->setGeometry(142, 28, 100, 24);

    m_speakButton = new QPushButton(m_subHeadView);
    m_speakButton->setObjectName(QStringLiteral("speakButton"));
    m_speakButton->setGeometry(sw - 64, 28, 64, 24);
    m_speakButton->setFlat(true);
    m_speakButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_speakImage = new ImageView(m_speakButton);
    m_speakImage->setObjectName(QStringLiteral("speakImageView"));
    m_speakImage->setGeometry(4, 4, 16, 16);
    // Icon and label let mouse events through, so a tap anywhere on them reaches the button.
    m_speakImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_speakLabel = Labels::make(m_speakButton, "speakLabel", Labels::size(12));
    m_speakLabel->setGeometry(24, 0, 40, 24);
    m_speakLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The divider gets its geometry in showArticle(), once the block's height is known.
    m_topLineDown = new QWidget(this);
    m_topLineDown->setObjectName(QStringLiteral("topLineDown"));

    // Colours are applied once now, then again on each theme change, with this block registered as
    // the observer.
    applyColors();
    NotificationCenter::defaultCenter().addObserver(this, TQChangeThemeNotification, QVariant(),
                                                    [this](const Notification &) { applyColors(); });
}

void DetailTitleBlock::applyColors()
{
    const auto color = &BSThemeManager::getColorWithColorUse;
    // Icon choice follows m_praised and m_hated, so a theme change keeps a selected icon selected.
    m_praiseImageView->setImage(ReadingIcons::image(m_praised ? QStringLiteral("NewsContent_btn_like_sel")
                                                              : QStringLiteral("NewsContent_btn_like")));
    m_treadImageView->setImage(ReadingIcons::image(m_hated ? QStringLiteral("NewsContent_btn_dislike_sel")
                                                           : QStringLiteral("NewsContent_btn_dislike")));
    m_speakImage->setImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_listen")));
    setTextColor(m_speakLabel, color(NewsContent_play_textColor));
    setTextColor(m_titleTextView, color(NewsContent_title_textColor));
    setTextColor(m_sourceLabel, color(NewsContent_source_textColor));
    setTextColor(m_dateLabel, color(NewsContent_time_textColor));
    setTextColor(m_praiseNumber, color(NewsContent_like_textColor));
    setTextColor(m_treadNumber, color(NewsContent_dislike_textColor));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground; the rule is
    // keyed on the box's object name, so it reaches the box alone and not its children.
    for (QWidget *counter : {m_praiseView, m_treadView}) {
        counter->setAttribute(Qt::WA_StyledBackground);
        counter->setStyleSheet(QStringLiteral("#%1{background-color:%2;border-radius:3px;}")
                                   .arg(counter->objectName(), color(NewsContent_like_bg).name(QColor::HexArgb)));
    }
    setBackground(m_topLineDown, color(NewsContent_div));
    setTextColor(m_hitCountLabel, color(NewsContent_read_textColor));
    setTextColor(m_channelname, color(NewsContent_channel_textColor));
}

void DetailTitleBlock::fitDate(const QString &text)
{
    QFont f = m_dateLabel->font();
    // Steps the pixel size down by one until the text's advance fits the label's width, stopping
    // at 6, e.g. 12, 11, 10, and so on. Text still too wide at 6 stays clipped. A font set in
    // points reports pixelSize() as -1, and the loop then leaves it unchanged.
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(text) > m_dateLabel->width())
        f.setPixelSize(f.pixelSize() - 1);
    m_dateLabel->setFont(f);
}

void DetailTitleBlock::showArticle(const Articles &article, const QString &dateString, const QString &channelName)
{
    // The height is measured at the label's width within a 200-point cap, plus 5 of slack; e.g. a
    // measured 58.3 gives 64, and the block becomes 15 + 64 + 56 + 10 = 145, with the divider on
    // its last pixel row.
    const QSizeF measured =
        HPCommon::getSizeWithFont(m_titleTextView->font(), QSizeF(m_titleTextView->width(), 200), article.title);
    m_titleTextView->resize(m_titleTextView->width(), int(std::ceil(measured.height())) + 5);
    m_subHeadView->move(m_subHeadView->x(), m_titleTextView->y() + m_titleTextView->height());
    resize(width(), m_titleTextView->y() + m_titleTextView->height() + m_subHeadView->height() + 10);
    m_topLineDown->setGeometry(15, height() - 1, width() - 30, 1);

    m_sourceLabel->setText(article.sourceName);
    m_dateLabel->setText(dateString);
    m_titleTextView->setText(article.title);
    // Each counter appends its unit word to the number, e.g. 12 becomes "12赞".
    m_praiseNumber->setText(QStringLiteral("%1赞").arg(article.praiseCount));
    m_treadNumber->setText(QStringLiteral("%1踩").arg(article.hateCount));
    m_hitCountLabel->setText(QStringLiteral("%1人阅读").arg(article.hitCount));
    // With a channel name, the name is joined to the default after a hyphen.
    m_channelname->setText(channelName.isEmpty() ? QStringLiteral("澜晨") : QStringLiteral("澜晨-%1").arg(channelName));
}

void DetailTitleBlock::showCounts(qint64 praiseCount, qint64 hateCount, qint64 readCount)
{
    // Only the three counter texts change, in the same formats as showArticle(); sizes are
    // untouched.
    m_praiseNumber->setText(QStringLiteral("%1赞").arg(praiseCount));
    m_treadNumber->setText(QStringLiteral("%1踩").arg(hateCount));
    m_hitCountLabel->setText(QStringLiteral("%1人阅读").arg(readCount));
}

void DetailTitleBlock::showMarks(bool praised, bool hated)
{
    // These flags are what applyColors() later reads to pick the icons.
    if (praised) {
        m_praised = true;
        m_praiseImageView->setImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_like_sel")));
    }
    if (hated) {
        m_hated = true;
        m_treadImageView->setImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_dislike_sel")));
    }
}

void DetailTitleBlock::showListenButton()
{
    // Listening itself is armed by the page's actions.
    m_speakButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_speakLabel->setText(QStringLiteral("收听"));
    // Emitted on every call, after the label text is set.
    Q_EMIT listenButtonShown();
}

void DetailTitleBlock::praiseAnimation()
{
    // Praise bends 6 points left at mid-flight and starts turned -π/8 (-22.5°); tread mirrors it
    // to the right.
    jump(m_praiseImageView, -6, -M_PI / 8);
}

void DetailTitleBlock::treadAnimation()
{
    jump(m_treadImageView, 6, M_PI / 8);
}

// Up by kJumpHeight through a point `sideways` off its line at the middle of
// the time, and from `turn` back to upright; the icon then stands where it was.
void DetailTitleBlock::jump(ImageView *icon, double sideways, double turn)
{
    // The start is the icon's centre in block coordinates; the copy is a child of the block, so it
    // can leave the icon's small counter box.
    const QPointF start = QPointF(icon->mapTo(this, QPoint(0, 0))) + QPointF(icon->width(), icon->height()) / 2;
    auto *flying = new JumpingIcon(icon->image(), icon->size(), this);
    flying->place(start, turn);
    flying->show();
    flying->raise();
    // The real icon is hidden for the flight and shown again when it ends, so only one copy is
    // visible at a time.
    icon->setVisible(false);
    QPointer<ImageView> guard(icon);
    QPointer<JumpingIcon> flyingGuard(flying);
    // Without a context: the block may go while the icon flies.
    Animation::run(
        kJumpSeconds, QEasingCurve(QEasingCurve::Linear), nullptr,
        [flyingGuard, start, sideways, turn](double t) {
            if (!flyingGuard)
                return;
            // Two equal legs through the middle point.
            const QPointF middle = start + QPointF(sideways, -kJumpHeight * 12 / 22);
            const QPointF end = start + QPointF(0, -kJumpHeight);
            const QPointF at = t < 0.5 ? start + (middle - start) * (t * 2) : middle + (end - middle) * (t * 2 - 1);
            // The angle shrinks linearly to zero, so the icon ends upright.
            flyingGuard->place(at, turn * (1 - t));
        },
        [guard, flyingGuard](bool) {
            // The finish callback ignores its flag: it shows the real icon if that icon still
            // exists and schedules the copy's deletion.
            if (guard)
                guard->setVisible(true);
            if (flyingGuard)
                flyingGuard->deleteLater();
        });
}
