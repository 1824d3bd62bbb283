/*
 * Provides two news-list rows built on one base class. HPNewsContentCell lays out a wrapping bold
 * title and a bottom line of recommend mark, hit count and kind badge. On each resize it moves
 * every widget in m_bottomLine to kBottomMargin above the cell's bottom. Each subclass adds a
 * right-aligned time label to that line and a setNews that fills the row from an Articles value.
 * Its steps must run in this order: source name before badge, because the badge is placed from the
 * source label's x. The picture row adds a thumbnail; the plain row keeps one named divider child
 * across reuses.
 */
#include "browsing/newslist/HPNewsContentCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HPCommon.h"

#include <QUrl>

#include <cmath>

namespace {

// Width limit passed to HPCommon::getSizeWithFont when measuring source names and badge captions.
constexpr qreal kMeasureWidth = 150; // widest source name or badge measured
// Height limit for measuring a title.
constexpr qreal kTitleMaxHeight = 60;

QColor rgbColor(uint rgb)
{
    // Unpacks 0xRRGGBB into an opaque colour: 0x336699 gives (51,102,153). Bits above the low 24
    // are ignored.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QString colorCss(const QColor &c)
{
    // Alpha is written as the QColor's integer from 0 to 255.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Colour and style changes are skipped when nothing changes: a row scrolled
// into view must not restyle its cell for nothing.
void fillColor(QWidget *view, const QColor &color)
{
    if (view->autoFillBackground() && view->palette().color(QPalette::Window) == color)
        return;
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

// A flat button whose normal and pressed background is one colour.
void styleButton(QPushButton *button, const QColor &background, const QColor &text, int radius)
{
    const QString sheet = QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                                         "border-radius: %3px; padding: 0px; font-size: 10px; }")
                              .arg(colorCss(background), colorCss(text))
                              .arg(radius);
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

// Whole points, so that neighbours placed by it meet exactly.
int textWidth(const QFont &font, qreal height, const QString &text)
{
    // Fractional widths round up, so 37.2 becomes 38.
    return int(std::ceil(HPCommon::getSizeWithFont(font, QSizeF(kMeasureWidth, height), text).width()));
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    // Each button is flat and takes no keyboard focus, with a 10-pixel font matching the style
    // sheet's font-size.
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPixelSize(10);
    button->setFont(font);
    return button;
}

} // namespace

HPNewsContentCell::HPNewsContentCell(const QString &reuseIdentifier, qreal titleX, QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    QWidget *content = contentView();
    m_title = Labels::make(content, "title", Labels::Style().wrap());
    m_title->setFont(titleFont());
    // setNews replaces this width and height on every fill.
    m_title->setGeometry(int(titleX), 8, 200, 20);

    m_mark = makeButton(content, "mark", QStringLiteral("荐"));
    m_mark->setGeometry(int(titleX), 0, 14, int(kBottomLineHeight));
    m_hitCountLabel = Labels::make(content, "hitCountLabel", Labels::size(12));
    m_hitCountLabel->setGeometry(int(titleX) + 18, 0, 90, int(kBottomLineHeight));
    m_detailType = makeButton(content, "detailType", QString());
    m_detailType->setGeometry(0, 0, 30, int(kBottomLineHeight));
    m_line = new QWidget(content);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setAutoFillBackground(true);
    m_line->setGeometry(0, 84, 320, 1);
    // placeBottomLine moves the widgets in this list; subclasses add their time label to it.
    m_bottomLine = {m_mark.data(), m_hitCountLabel.data(), m_detailType.data()};
}

QFont HPNewsContentCell::titleFont()
{
    QFont font;
    font.setPixelSize(17);
    font.setBold(true);
    return font;
}

QImage HPNewsContentCell::getBackGroundImageWithSize(const QSizeF &size, const QColor &color)
{
    return HPCommon::getBackGroundImageWithSize(size, color);
}

bool HPNewsContentCell::isRead(const Articles &article)
{
    // A null or epoch-zero read time counts as unread.
    return article.hasRead.isValid() && article.hasRead.toSecsSinceEpoch() > 0;
}

void HPNewsContentCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    // The bottom line follows each height change.
    placeBottomLine();
}

void HPNewsContentCell::placeBottomLine()
{
    // Only y changes, to height minus kBottomMargin minus kBottomLineHeight; each widget keeps its
    // x, and widgets already destroyed are skipped.
    const int y = int(height() - kBottomMargin - kBottomLineHeight);
    for (const QPointer<QWidget> &view : std::as_const(m_bottomLine)) {
        if (view)
            view->move(view->x(), y);
    }
}

void HPNewsContentCell::showHitCount(const Articles &a)
{
    Labels::setTextColour(m_hitCountLabel, BSThemeManager::getColorWithColorUse(HomePage_news_read_textColor));
    m_hitCountLabel->setText(QStringLiteral("阅读%1").arg(a.hitCount));
    // A hit count of zero hides the label and keeps its old text.
    m_hitCountLabel->setHidden(a.hitCount == 0);
}

void HPNewsContentCell::showSourceName(QLabel *sourceLabel, const Articles &a)
{
    // A null source name becomes an empty string, so the label is cleared rather than keeping the
    // previous row's text.
    const QString name = a.sourceName.isNull() ? QString(QLatin1String("")) : a.sourceName;
    sourceLabel->setText(name);
    const int w = textWidth(sourceLabel->font(), sourceLabel->height(), name);
    // The label ends 15 from the right edge with 10 of padding: in a 375-wide cell a 40-wide name
    // gives x = 375-15-40-10 = 310 and width 50.
    sourceLabel->setGeometry(width() - 15 - w - 10, sourceLabel->y(), w + 10, sourceLabel->height());
}

void HPNewsContentCell::showRecommendedMark(const Articles &a)
{
    // Only a value of exactly 1 shows the mark.
    if (a.isRecommended != 1) {
        m_mark->hide();
        return;
    }
    // The 14 x 20 colour image stretched to the button: one plain colour.
    styleButton(m_mark, BSThemeManager::getColorWithColorUse(HomePage_news_recommend_bg),
                BSThemeManager::getColorWithColorUse(HomePage_news_recommend_textColor_nor), 0);
    m_mark->show();
}

void HPNewsContentCell::showKindBadge(QLabel *sourceLabel, const Articles &a)
{
    QString caption;
    QString textKey;
    QString backgroundKey;
    // Only types 2 and 3 get a badge. Any other type hides it, but its geometry is still computed
    // below from whatever text it last had.
    if (a.type == 2) {
        caption = QStringLiteral("专题");
        textKey = HomePage_news_special_textColor_nor;
        backgroundKey = HomePage_news_special_bg;
    } else if (a.type == 3) {
        caption = QStringLiteral("视频");
        textKey = HomePage_news_live_textColor_nor;
        backgroundKey = HomePage_news_live_bg;
    }
    if (caption.isEmpty()) {
        m_detailType->hide();
    } else {
        m_detailType->setText(caption);
        styleButton(m_detailType, BSThemeManager::getColorWithColorUse(backgroundKey),
                    BSThemeManager::getColorWithColorUse(textKey), 2);
        m_detailType->show();
    }
    // It ends where the source name begins.
    const int w = textWidth(m_detailType->font(), m_detailType->height(), m_detailType->text());
    // With the source label at x 310 and a 24-wide caption, the badge gets x 282 and width 28, so
    // it ends at 310.
    m_detailType->setGeometry(sourceLabel->x() - w - 4, m_detailType->y(), w + 4, m_detailType->height());
}

void HPNewsContentCell::showReadState(QLabel *sourceLabel, const Articles &a)
{
    // isRead counts only a valid time after the epoch as read.
    if (isRead(a)) {
        // By day the platform's light grey; by night a lighter one, to be read through the veil.
        const QColor grey = BSThemeManager::getColorWithColorUse(HomePage_news_hasRead_textColor);
        Labels::setTextColour(m_title, grey);
        Labels::setTextColour(sourceLabel, grey);
    } else {
        // getThemeColor returns a packed RGB integer, which rgbColor turns into an opaque QColor.
        Labels::setTextColour(m_title, rgbColor(BSThemeManager::getThemeColor(HomePage_news_title_textColor_nor)));
        Labels::setTextColour(sourceLabel, rgbColor(BSThemeManager::getThemeColor(HomePage_news_time_textColor_nor)));
    }
}

// The picture row.

HPNewsContentPicTableViewCell::HPNewsContentPicTableViewCell(QWidget *parent)
    : HPNewsContentCell(QLatin1String(kIdentifier), 125, parent)
{
    setObjectName(QLatin1String(kIdentifier));
    // The cell is resized before its children are made, so width() is already the screen width
    // when the time label is placed.
    resize(Window::mainScreenSize().width(), int(kHeight));
    m_pic = new ImageView(contentView());
    m_pic->setObjectName(QStringLiteral("pic"));
    m_pic->setGeometry(15, 10, 100, 65);
    m_pic->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_time = Labels::make(contentView(), "time", Labels::size(12).align(Qt::AlignRight | Qt::AlignVCenter));
    // The label sits 75 from the right edge and is 60 wide. showSourceName later keeps its y and
    // height but moves and resizes it.
    m_time->setGeometry(width() - 75, 0, 60, int(kBottomLineHeight));
    m_bottomLine << m_time.data();
    // Called again after m_time joins m_bottomLine, so the new label gets the same y as the rest
    // of the line.
    placeBottomLine();
}

HPNewsContentPicTableViewCell *HPNewsContentPicTableViewCell::fromNib(QWidget *parent)
{
    return new HPNewsContentPicTableViewCell(parent);
}

void HPNewsContentPicTableViewCell::setNews(const ArticlesPtr &news)
{
    m_news = news;
    if (!news)
        return;
    const Articles &a = *news;
    showHitCount(a);
    m_pic->setImageWithURL(QUrl(a.smallImage), Images::imageNamed(QStringLiteral("HomePage_default_small")));
    showSourceName(m_time, a);
    showRecommendedMark(a);
    showKindBadge(m_time, a);
    // The title is measured at its current width, which is 200 on the first fill and the previous
    // fill's width after that. It is then widened to end 15 from the right edge.
    const qreal h =
        HPCommon::getSizeWithFont(m_title->font(), QSizeF(m_title->width(), kTitleMaxHeight), a.title).height();
    m_title->setGeometry(m_title->x(), m_title->y(), width() - m_title->x() - 15, int(std::ceil(h)));
    m_title->setText(a.title);
    // The divider spans the full cell width at y 84.
    m_line->setGeometry(m_line->x(), 84, width(), 1);
    fillColor(m_line, BSThemeManager::getColorWithColorUse(HomePage_news_div));
    showReadState(m_time, a);
    setBackgroundColor(Qt::transparent);
}

// The plain row.

HPNewsContentNormalTableViewCell::HPNewsContentNormalTableViewCell(QWidget *parent)
    : HPNewsContentCell(QLatin1String(kIdentifier), 15, parent)
{
    setObjectName(QLatin1String(kIdentifier));
    resize(Window::mainScreenSize().width(), 85);
    m_timeLabel = Labels::make(contentView(), "timeLabel", Labels::size(12).align(Qt::AlignRight | Qt::AlignVCenter));
    m_timeLabel->setGeometry(width() - 75, 0, 60, int(kBottomLineHeight));
    m_sourceLabel = Labels::make(contentView(), "sourceLabel", Labels::size(12));
    m_sourceLabel->setGeometry(15, 0, 0, int(kBottomLineHeight));
    m_sourceLabel->hide();
    m_bottomLine << m_timeLabel.data();
    placeBottomLine();
}

HPNewsContentNormalTableViewCell *HPNewsContentNormalTableViewCell::fromNib(QWidget *parent)
{
    return new HPNewsContentNormalTableViewCell(parent);
}

QList<QWidget *> HPNewsContentNormalTableViewCell::dividers() const
{
    return contentView()->findChildren<QWidget *>(QStringLiteral("divider"), Qt::FindDirectChildrenOnly);
}

void HPNewsContentNormalTableViewCell::setNews(const ArticlesPtr &news)
{
    m_news = news;
    if (!news)
        return;
    const Articles &a = *news;
    // The plain row sizes from the screen width, not the cell's width.
    const int screenWidth = Window::mainScreenSize().width();
    showHitCount(a);
    showSourceName(m_timeLabel, a);
    showRecommendedMark(a);
    showKindBadge(m_timeLabel, a);
    const qreal h =
        HPCommon::getSizeWithFont(m_title->font(), QSizeF(screenWidth - 30, kTitleMaxHeight), a.title).height();
    // 30 less than the screen width leaves a 15-point margin on each side.
    m_title->setGeometry(m_title->x(), m_title->y(), screenWidth - 30, int(std::ceil(h)));
    m_title->setText(a.title);

    // Exactly one divider, wherever the row's height puts it.
    const int y = h < 30 ? 64 : 84;
    m_line->setGeometry(m_line->x(), y, m_line->width(), 1);
    // The base divider is hidden; the named divider below is drawn in its place, inset 15 on each
    // side.
    m_line->hide();
    // One divider, kept across reuses.
    QList<QWidget *> existing = dividers();
    // The first direct child named "divider" is reused and any others are deleted. A new one is
    // made only when none exists, so repeated fills never stack dividers.
    QWidget *divider = existing.isEmpty() ? new QWidget(contentView()) : existing.takeFirst();
    qDeleteAll(existing);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setGeometry(15, y, screenWidth - 30, 1);
    fillColor(divider, BSThemeManager::getColorWithColorUse(HomePage_news_div));
    divider->show();
    showReadState(m_timeLabel, a);
    setBackgroundColor(Qt::transparent);
}
