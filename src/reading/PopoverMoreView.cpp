/*
 * Lays out the "more" panel from a three-entry table. Each item is a child widget that carries its
 * tag as a property and holds an icon and a caption. Items are first placed at a 320-point width;
 * customInit then spreads them across thirds of the screen. A tap on an item goes through
 * clickMenu, which switches on the tag: the read-later item toggles its icon's highlight and
 * reports through changeCollect, while the note and font size items only call the delegate.
 * applyColors reapplies the icons and caption colours, finding the icons by names built from the
 * table.
 */
#include "reading/PopoverMoreView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Window.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailStyle.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>

namespace {

// The icon is centred in a 106-point column at x (106-32)/2 = 37, and the caption starts below it
// at y 16+32+6 = 54.
constexpr int kImageSize = 32;

struct Item
{
    int tag;
    const char *name;
    const char *image;
    const char *caption;
};

// Table order sets the column order, with the first entry leftmost. The name names the item widget
// and, with "Image" appended, the icon that applyColors looks up.
const Item kItems[] = {
    {PopoverMoreView::ReadLaterTag, "moreReadLaterItem", "NewsContent_more_readlater", "稍后阅读"},
    {PopoverMoreView::NoteTag, "moreNoteItem", "NewsContent_more_note", "笔记"},
    {PopoverMoreView::FontSizeTag, "moreFontSizeItem", "NewsContent_more_font", "字体大小"},
};

} // namespace

PopoverMoreView::PopoverMoreView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("popoverMoreView"));
    // The nib's frame, for a 320-point screen; customInit widens it.
    setGeometry(0, 0, 320, kHeight);
    for (const Item &item : kItems) {
        auto *view = new QWidget(this);
        view->setObjectName(QLatin1String(item.name));
        view->setProperty("tag", item.tag);
        // Every item starts at x 0, so the items overlap until customInit places them in columns.
        view->setGeometry(0, 0, 106, kHeight);
        auto *image = new ImageView(view);
        image->setObjectName(QStringLiteral("%1Image").arg(QLatin1String(item.name)));
        image->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        image->setGeometry((106 - kImageSize) / 2, 16, kImageSize, kImageSize);
        auto *caption = Labels::make(view, "moreItemCaption", Labels::size(12).align(Qt::AlignCenter),
                                     QString::fromUtf8(item.caption));
        caption->setGeometry(0, 16 + kImageSize + 6, 106, 18);
        // The read-later item's icon is kept as m_imageCollect, which setIscollect and
        // clickCollect highlight.
        if (item.tag == ReadLaterTag)
            m_imageCollect = image;
    }
    // Owned through the unique_ptr and given no parent, so it never appears among the children
    // that customInit lays out.
    m_imageReadLater = std::make_unique<ImageView>();
    m_imageReadLater->setObjectName(QStringLiteral("imageReadLater"));
}

PopoverMoreView::~PopoverMoreView() = default;

PopoverMoreView *PopoverMoreView::fromNib(QWidget *parent)
{
    return new PopoverMoreView(parent);
}

void PopoverMoreView::customInit()
{
    const int width = Window::mainScreenSize().width();
    setGeometry(x(), y(), width, height());
    // Column width is kept fractional: on a 375 screen each third is 125.0, putting the items at x
    // 0, 125 and 250.
    const double third = width / 3.0;
    int n = 0;
    // Direct children come in creation order, which follows kItems. A direct QLabel would not be
    // an item, so it is skipped and takes no column.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel *>(child))
            continue;
        child->setGeometry(int(n * third), child->y(), int(third), child->height());
        for (ImageView *image : child->findChildren<ImageView *>(QString(), Qt::FindDirectChildrenOnly))
            image->move(int(third / 2 - image->width() / 2.0), image->y());
        for (QLabel *caption : child->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            caption->setGeometry(0, caption->y(), int(third), caption->height());
        // child is captured so that clickMenu receives the tapped item and can read its tag.
        new TapGestureRecognizer(child, [this, child](GestureRecognizer *) { clickMenu(child); });
        ++n;
    }
    DetailStyle::followTheme(this, [this] { applyColors(); });
    new TapGestureRecognizer(this, [this](GestureRecognizer *) { tap(); });
}

void PopoverMoreView::applyColors()
{
    DetailStyle::setBackground(this, BSThemeManager::getColorWithColorUse(NewsContent_more_pop_bg));
    for (const Item &item : kItems) {
        // The icon is found by the name set in the constructor. Its highlighted picture is a null
        // image when the theme has no "_sel" variant.
        auto *image = findChild<ImageView *>(QStringLiteral("%1Image").arg(QLatin1String(item.name)));
        image->setImage(ReadingIcons::image(QString::fromLatin1(item.image)));
        image->setHighlightedImage(ReadingIcons::selectedImage(QString::fromLatin1(item.image)));
    }
    // Captions are found by their shared object name, so every item's caption gets the same
    // colour.
    for (QLabel *caption : findChildren<QLabel *>(QStringLiteral("moreItemCaption")))
        DetailStyle::setTextColor(caption, BSThemeManager::getColorWithColorUse(NewsContent_pop_contents_textColor));
}

void PopoverMoreView::setIscollect(bool on)
{
    m_iscollect = on;
    m_imageCollect->setHighlighted(on);
}

void PopoverMoreView::setIsreadlater(bool on)
{
    m_isreadlater = on;
    m_imageReadLater->setHighlighted(on);
}

void PopoverMoreView::clickMenu(QWidget *item)
{
    // A null item, or one without a tag property, reads as 0 and falls to the default, which does
    // nothing.
    switch (item ? item->property("tag").toInt() : 0) {
    case ReadLaterTag:
        clickCollect();
        break;
    case NoteTag:
        writeNote();
        break;
    case FontSizeTag:
        clickFontSize();
        break;
    default:
        break;
    }
}

void PopoverMoreView::clickCollect()
{
    // The icon's highlight is the source: the flag is copied from it after the toggle, so a tap
    // after setIscollect(true) turns both off.
    m_imageCollect->setHighlighted(!m_imageCollect->isHighlighted());
    m_iscollect = m_imageCollect->isHighlighted();
    if (m_delegate)
        m_delegate->changeCollect(this);
}

void PopoverMoreView::clickReadLater()
{
    m_imageReadLater->setHighlighted(!m_imageReadLater->isHighlighted());
    m_isreadlater = m_imageReadLater->isHighlighted();
    if (m_delegate)
        m_delegate->changeReadLater(this);
}

void PopoverMoreView::writeNote()
{
    if (m_delegate)
        m_delegate->writeNote(this);
}

void PopoverMoreView::clickFontSize()
{
    if (m_delegate)
        m_delegate->goSetFontSize(this);
}
