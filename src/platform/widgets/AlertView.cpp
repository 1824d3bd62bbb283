/*
 * Builds and runs a modal alert card on an overlay. The constructor and addButtonWithTitle collect
 * the button titles. show() claims the overlay, then builds the card, and a placing closure the
 * overlay keeps lays the card out. buttonClicked passes a pressed index on to the delegate, and
 * dismissWithClickedButtonIndex tells the delegate before and after the overlay starts to go.
 */
#include "platform/widgets/AlertView.h"

#include "platform/widgets/Label.h"
#include "platform/widgets/Overlay.h"
#include "platform/widgets/ScrollingBlock.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

namespace {

constexpr int kCardWidth = 270;
constexpr int kAlertButtonHeight = 44;
// Room the card leaves to the window's edges (the status bar at the top).
constexpr int kWindowMargin = 30;

// Builds the flat, top-ruled look that every alert button shares; only the font weight differs
// between calls.
QString buttonStyle(bool bold)
{
    return QStringLiteral("QPushButton { border: none; border-top: 1px solid #d8d8dc; background: transparent;"
                          " color: #0050a8; font-size: 17px; font-weight: %1; }"
                          "QPushButton:pressed { background: #e5e5ea; }")
        .arg(bold ? QStringLiteral("600") : QStringLiteral("400"));
}

} // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : ButtonPresentation(title)
    , m_message(message)
    , m_delegate(delegate)
{
    // An empty cancel title means there is no cancel button, so the other titles start at index 0.
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = 0;
        m_buttons.append(cancelButtonTitle);
    }
    m_buttons.append(otherButtonTitles);
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttons.append(title);
    // The index of the new button: with a cancel button and two others, the next title added gets
    // 3.
    return int(m_buttons.size()) - 1;
}

void AlertView::show(QWidget *from)
{
    // When the overlay cannot be presented nothing is built, so a failed show leaves no card
    // behind.
    if (!present(overlayHost(from), QStringLiteral("alertView")))
        return;
    build();
    overlay()->show();
    overlay()->raise();
}

void AlertView::build()
{
    m_card = new QFrame(overlay());
    m_card->setObjectName(QStringLiteral("alertCard"));
    m_card->setStyleSheet(QStringLiteral("#alertCard { background: rgba(248, 248, 248, 245); border-radius: 12px; }"));
    m_card->setFixedWidth(kCardWidth);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The texts scroll when they would push the buttons off the screen.
    auto *texts = new QWidget;
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(16, 20, 16, 20);
    textColumn->setSpacing(4);
    if (!m_title.isEmpty()) {
        auto *title = new Label(m_title, texts);
        title->setObjectName(QStringLiteral("alertTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: black;"));
        textColumn->addWidget(title);
    }
    if (!m_message.isEmpty()) {
        auto *message = new Label(m_message, texts);
        message->setObjectName(QStringLiteral("alertMessage"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setStyleSheet(QStringLiteral("font-size: 13px; color: black;"));
        textColumn->addWidget(message);
    }
    auto *scroller = new ScrollingBlock(texts, m_card);
    scroller->setObjectName(QStringLiteral("alertTexts"));
    column->addWidget(scroller);

    // Display order: side by side for two buttons (cancel first), else stacked with cancel last.
    QList<int> order;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i != m_cancelIndex)
            order.append(i);
    }
    const bool sideBySide = m_buttons.size() == 2;
    // Example: cancel plus two others gives the order 1, 2, 0, stacked; cancel plus one other
    // gives 0, 1, side by side. A negative m_cancelIndex leaves the order as added.
    if (m_cancelIndex >= 0) {
        if (sideBySide)
            order.prepend(m_cancelIndex);
        else
            order.append(m_cancelIndex);
    }
    QBoxLayout *buttons =
        sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout) : static_cast<QBoxLayout *>(new QVBoxLayout);
    buttons->setSpacing(0);
    for (int index : order) {
        auto *button = new QPushButton(m_buttons.at(index), m_card);
        button->setObjectName(QStringLiteral("alertButton%1").arg(index));
        button->setFixedHeight(kAlertButtonHeight);
        button->setFlat(true);
        // The cancel button is bold only when other buttons stand beside it; a lone button stays
        // regular.
        button->setStyleSheet(buttonStyle(index == m_cancelIndex && m_buttons.size() > 1));
        button->setFocusPolicy(Qt::NoFocus);
        // Each button carries its index in m_buttons, not its place on screen.
        connect(button, &QPushButton::clicked, this, [this, index] { buttonPressed(index); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    // Side by side the buttons take one row; stacked, each takes a row, so three stacked buttons
    // take 132 points.
    const int buttonsHeight = kAlertButtonHeight * (sideBySide ? 1 : int(order.size()));
    const auto place = [this, scroller, buttonsHeight] {
        // The texts get what the window height leaves after both margins and the buttons: a
        // 568-point overlay with three stacked buttons leaves 568 - 60 - 132 = 376.
        scroller->fit(kCardWidth, overlay()->height() - 2 * kWindowMargin - buttonsHeight);
        m_card->adjustSize();
        const QSize size = m_card->sizeHint().expandedTo(QSize(kCardWidth, 0));
        // The card is centred in the overlay at the fixed card width; a 320-wide overlay puts its
        // left edge at 25.
        m_card->setGeometry(
            QRect(QPoint((overlay()->width() - kCardWidth) / 2, (overlay()->height() - size.height()) / 2),
                  QSize(kCardWidth, size.height())));
    };
    // Handed to the overlay so it can place the card again, and run now so the card is placed
    // before it shows.
    overlay()->setLayoutHandler(place);
    place();
}

void AlertView::buttonClicked(int index)
{
    if (m_delegate)
        m_delegate->alertView(this, index);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex)
{
    // A second dismissal while one is under way is ignored, so the delegate hears about each
    // dismissal only once.
    if (isDismissing())
        return;
    if (m_delegate)
        m_delegate->alertViewWillDismiss(this, buttonIndex);
    beginDismiss();
    if (m_delegate)
        m_delegate->alertViewDidDismiss(this, buttonIndex);
}
