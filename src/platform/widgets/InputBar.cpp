/*
 * A bar that holds a text view and a send button. fitToText sets the bar's height from the text's
 * content height, between the minimum and maximum, and keeps the bottom edge fixed. It then tells
 * the delegate and emits heightChanged. resizeEvent lays out both children and then refits.
 * m_fitting stops the loop in which fitToText's setGeometry triggers resizeEvent, which would call
 * fitToText again.
 */
#include "platform/widgets/InputBar.h"

#include "platform/widgets/TextInputs.h"

#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kPadding = 5;
constexpr int kButtonWidth = 56;
} // namespace

InputBar::InputBar(QWidget *parent)
    : QWidget(parent)
    , m_textView(new TextView(this))
    , m_sendButton(new QPushButton(QStringLiteral("发送"), this))
{
    setObjectName(QStringLiteral("inputBar"));
    m_textView->setObjectName(QStringLiteral("inputBarText"));
    m_textView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #c8c8cd; border-radius: 5px; }"));
    m_textView->document()->setDocumentMargin(3);
    // Past its maximum height the text scrolls with the caret; a scroll bar would only crowd it.
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sendButton->setObjectName(QStringLiteral("inputBarSend"));
    m_sendButton->setFlat(true);
    // A darker blue than a phone's, to read on the bar under a night veil too.
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { color: #0050a8; font-size: 16px; border: none; }"
                                               "QPushButton:pressed { color: #6b93c8; }"));
    connect(m_textView, &QPlainTextEdit::textChanged, this, &InputBar::fitToText);
    connect(m_sendButton, &QPushButton::clicked, this, [this] {
        // The delegate hears of the press before the signal goes out. Neither clears the text.
        if (m_delegate)
            m_delegate->inputButtonPressed(this);
        Q_EMIT sendPressed(text());
    });
    // Starts at the minimum height; fitToText adjusts the height once text changes.
    resize(320, m_minimumHeight);
}

QString InputBar::text() const
{
    return m_textView->text();
}

void InputBar::setText(const QString &text)
{
    m_textView->setText(text);
}

void InputBar::setPlaceholder(const QString &placeholder)
{
    m_textView->setPlaceholder(placeholder);
}

void InputBar::setButtonTitle(const QString &title)
{
    m_sendButton->setText(title);
}

void InputBar::setMinimumBarHeight(int height)
{
    m_minimumHeight = height;
    // Raising the minimum also raises the maximum, so the bounds stay ordered for qBound.
    m_maximumHeight = qMax(m_maximumHeight, height);
    fitToText();
}

void InputBar::setMaximumBarHeight(int height)
{
    // A maximum below the minimum is lifted to the minimum.
    m_maximumHeight = qMax(height, m_minimumHeight);
    fitToText();
}

void InputBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // For example, a bar 320 wide gives the text view 320 − 15 − 56 = 249 pixels, with 5 pixels of
    // padding on every side.
    m_textView->setGeometry(kPadding, kPadding, width() - 3 * kPadding - kButtonWidth, height() - 2 * kPadding);
    // The button is as tall as the minimum bar and pinned to the bottom, so it stays on the last
    // line as the bar grows.
    m_sendButton->setGeometry(width() - kPadding - kButtonWidth, height() - m_minimumHeight, kButtonWidth,
                              m_minimumHeight);
    if (!m_fitting)
        fitToText();
}

void InputBar::fitToText()
{
    if (m_fitting)
        return;
    m_fitting = true;
    // With minimum 40 and maximum 104, content of 60 gives 70, and content of 200 gives 104, where
    // the text starts to scroll.
    const int wanted = qBound(m_minimumHeight, m_textView->contentHeight() + 2 * kPadding, m_maximumHeight);
    if (wanted != height()) {
        const int bottom = geometry().bottom();
        // bottom() is y + height − 1, so the new top keeps the same bottom row of pixels.
        setGeometry(x(), bottom - wanted + 1, width(), wanted);
        if (m_delegate)
            m_delegate->inputBarDidChangeHeight(this, wanted);
        Q_EMIT heightChanged(wanted);
    }
    m_fitting = false;
}

void InputBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(247, 247, 247));
    painter.setPen(QColor(200, 200, 205));
    painter.drawLine(0, 0, width(), 0);
}
