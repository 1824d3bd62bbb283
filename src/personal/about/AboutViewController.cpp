/*
 * Builds the about page once, in viewDidLoad. The contents are read from the settings, the labels
 * are stacked in a scroll view each kMargin below the last, and they are coloured from the theme.
 * A tap on the telephone label opens a sheet listing telephoneDigits(). The sheet calls
 * actionSheet back with the chosen index, which picks the same telephone from the contents and
 * opens its tel: address. Theme changes recolour the existing labels without rebuilding them.
 */
#include "personal/about/AboutViewController.h"

#include "personal/about/WordLines.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Storyboard.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HPCommon.h"

#include <QFontMetricsF>
#include <QtMath>

LANYU_REGISTER_SCENE(AboutViewController)

namespace {

constexpr int kFontSize = 15;
constexpr int kBarsHeight = 64; // status bar and navigation bar, over the page
constexpr int kBottomMargin = 20;
const QString kTextColour = QStringLiteral("BoardSide_aboutUs_textColor_nor");

} // namespace

AboutViewController::AboutViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

AboutViewController::~AboutViewController()
{
    // m_sheet is null when the sheet is already gone, and deleting null does nothing.
    delete m_sheet.data();
}

QList<QLabel *> AboutViewController::contactLabels() const
{
    QList<QLabel *> labels;
    for (const QPointer<QLabel> &label : m_contacts)
        labels << label.data();
    return labels;
}

void AboutViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("关于我们"));
    m_contents = AboutContents::fromSettings();
    buildPage();
    applyColours();
}

void AboutViewController::buildPage()
{
    QWidget *root = view();
    m_backScrollView = new ScrollView(root);
    m_backScrollView->setObjectName(QStringLiteral("backScrollView"));
    m_backScrollView->setGeometry(root->rect());
    // The inset and the matching negative offset start the content below the bars while still
    // letting it scroll under them.
    m_backScrollView->setContentInset(EdgeInsets{kBarsHeight, 0, 0, 0});
    m_backScrollView->setContentOffset(QPointF(0, -kBarsHeight));
    QWidget *content = m_backScrollView->contentView();

    // The introduction, as tall as its text at the label's width.
    m_text = Labels::make(content, "text", Labels::size(kFontSize).wrap(), m_contents.introduction);
    const int width = root->width() - 2 * kMargin;
    const QSizeF needed =
        HPCommon::getSizeWithFont(m_text->font(), QSizeF(width, QWIDGETSIZE_MAX), m_contents.introduction);
    // The height is rounded up so the last measured line of text is not clipped.
    m_text->setGeometry(kMargin, kMargin, width, qCeil(needed.height()));

    m_cooperation = addLineBelow(m_text, QStringLiteral("     商务合作："), "cooperationLabel");
    QWidget *above = m_cooperation;
    for (int i = 0; i < m_contents.contactLines.size(); ++i) {
        const QByteArray name = "contactLabel" + QByteArray::number(i);
        QLabel *contact = addLineBelow(above, m_contents.contactLines.at(i), name.constData());
        m_contacts << contact;
        above = contact;
    }

    // A link's blue (lighter by night) and underlined over its whole length,
    // and the only part that takes taps.
    m_telephone = addLineBelow(above, m_contents.telephoneLine(), "telephoneLabel");
    QFont underlined = m_telephone->font();
    underlined.setUnderline(true);
    m_telephone->setFont(underlined);
    // The label is laid out again with the underlined font so it is sized to the font it is shown
    // in, because addLineBelow sized it with the plain one.
    setLines(m_telephone, m_contents.telephoneLine());
    m_telephone->setCursor(Qt::PointingHandCursor);
    new TapGestureRecognizer(m_telephone, [this](GestureRecognizer *) { clickTel(); });

    m_backScrollView->setContentSize(
        QSizeF(m_backScrollView->width(), m_telephone->geometry().bottom() + 1 + kBottomMargin));
}

QLabel *AboutViewController::addLineBelow(QWidget *above, const QString &text, const char *name)
{
    // Each label goes in the same parent as the one above, the scroll view's content, and takes
    // the introduction's font, so m_text must already exist.
    auto *label = new Label(above->parentWidget());
    label->setObjectName(QLatin1String(name));
    label->setFont(m_text->font());
    setLines(label, text);
    // Example: a label above at y 10 and 40 high ends at 49, so the next label goes to y 60.
    label->move(kMargin, above->geometry().bottom() + 1 + kMargin);
    return label;
}

void AboutViewController::setLines(QLabel *label, const QString &text) const
{
    // As wide as the text, broken within the page between words when a
    // contact is long: a label's own wrapping would split a Chinese name.
    const int widest = m_backScrollView->width() - 2 * kMargin;
    label->setWordWrap(false);
    label->setText(wordLines(text, QFontMetricsF(label->font()), widest).join(QLatin1Char('\n')));
    label->adjustSize();
}

void AboutViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    applyColours();
}

void AboutViewController::applyColours()
{
    if (!m_text)
        return; // the base re-skins while loading, before the page exists
    const QColor colour = BSThemeManager::getColorWithColorUse(kTextColour);
    Labels::setTextColour(m_text, colour);
    Labels::setTextColour(m_cooperation, colour);
    for (const QPointer<QLabel> &contact : std::as_const(m_contacts))
        Labels::setTextColour(contact, colour);
    Labels::setTextColour(m_telephone, BSThemeManager::getColorWithColorUse(BoardSide_aboutUs_tel_textColor));
}

void AboutViewController::clickTel()
{
    m_sheet = new ActionSheet(QStringLiteral("请选择要拨打的电话"), this, QStringLiteral("取消"), QString(),
                              m_contents.telephoneDigits());
    // The sheet's buttons are the telephones' digits in the order of contents().telephones, and
    // actionSheet relies on that order.
    m_sheet->showInView(view());
}

void AboutViewController::actionSheet(ActionSheet *actionSheet, int buttonIndex)
{
    Q_UNUSED(actionSheet)
    // The numbers come first; the cancel button, last, dials nothing.
    if (buttonIndex >= 0 && buttonIndex < m_contents.telephones.size())
        OutsideLinks::shared()->openUrl(m_contents.telephones.at(buttonIndex).dialUrl());
}
