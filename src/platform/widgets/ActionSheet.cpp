/*
 * Lays out an action sheet at the bottom of an overlay from ButtonPresentation. The constructor
 * fixes the order of the buttons and the destructive and cancel indices. showInView() presents the
 * overlay, and build() then makes the widgets inside it. Button clicks and background taps go
 * through buttonPressed(); buttonClicked() hands the index to the delegate, and
 * dismissWithClickedButtonIndex() tells the delegate of the dismissal once beginDismiss() allows
 * it.
 */
#include "platform/widgets/ActionSheet.h"

#include "platform/widgets/Label.h"
#include "platform/widgets/Overlay.h"
#include "platform/widgets/ScrollingBlock.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 8;
constexpr int kButtonHeight = 57;
// Room the sheet leaves above it (the status bar and a little more).
constexpr int kTopMargin = 30;

QString groupStyle()
{
    return QStringLiteral("QFrame#actionSheetGroup, QFrame#actionSheetCancelGroup {"
                          " background: rgba(248, 248, 248, 250); border-radius: 13px; }");
}

QString buttonStyle(const QString &colour, bool bold)
{
    // Each button draws a hairline above it, so stacked buttons are divided; %1 is the text
    // colour, and %2 is 600 for bold or 400 otherwise.
    return QStringLiteral("QPushButton { border: none; border-top: 1px solid #d8d8dc; background: transparent;"
                          " color: %1; font-size: 20px; font-weight: %2; }"
                          "QPushButton:pressed { background: #e5e5ea; }")
        .arg(colour, bold ? QStringLiteral("600") : QStringLiteral("400"));
}

} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : ButtonPresentation(title)
    , m_delegate(delegate)
{
    // Destructive "Delete", others "A" and "B", and cancel "Cancel" give Delete, A, B, Cancel,
    // with destructive index 0 and cancel index 3; without a destructive title the others start at
    // 0 and the destructive index stays -1.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_buttons.append(destructiveButtonTitle);
    }
    m_buttons.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_buttons.size());
        m_buttons.append(cancelButtonTitle);
    }
}

void ActionSheet::showInView(QWidget *view)
{
    Overlay *shown = present(overlayHost(view), QStringLiteral("actionSheet"));
    // When present() gives no overlay, nothing is built.
    if (!shown)
        return;
    // Without a cancel button, a background tap does nothing.
    shown->setBackgroundTapHandler([this] {
        if (m_cancelIndex >= 0)
            buttonPressed(m_cancelIndex);
    });
    // Built after present(), since the panel is a child of the overlay that present() made.
    build();
    shown->show();
    shown->raise();
}

void ActionSheet::build()
{
    m_panel = new QWidget(overlay());
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(kMargin, 0, kMargin, kMargin);
    column->setSpacing(kMargin);

    auto *group = new QFrame(m_panel);
    group->setObjectName(QStringLiteral("actionSheetGroup"));
    group->setStyleSheet(groupStyle());
    auto *groupColumn = new QVBoxLayout(group);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(0);
    // A long title scrolls rather than push the buttons off the screen.
    ScrollingBlock *titleBlock = nullptr;
    if (!m_title.isEmpty()) {
        auto *texts = new QWidget;
        auto *textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(16, 14, 16, 14);
        auto *title = new Label(m_title, texts);
        title->setObjectName(QStringLiteral("actionSheetTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("font-size: 13px; color: #555555;"));
        textColumn->addWidget(title);
        titleBlock = new ScrollingBlock(texts, group);
        titleBlock->setObjectName(QStringLiteral("actionSheetTexts"));
        groupColumn->addWidget(titleBlock);
    }
    const auto makeButton = [this](int index, QWidget *parent) {
        auto *button = new QPushButton(m_buttons.at(index), parent);
        button->setObjectName(QStringLiteral("actionSheetButton%1").arg(index));
        button->setFixedHeight(kButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
        // Red for the destructive button and bold for the cancel button; the others are plain
        // blue.
        const bool destructive = index == m_destructiveIndex;
        button->setStyleSheet(
            buttonStyle(destructive ? QStringLiteral("#b3261e") : QStringLiteral("#0050a8"), index == m_cancelIndex));
        connect(button, &QPushButton::clicked, this, [this, index] { buttonPressed(index); });
        return button;
    };
    for (int i = 0; i < m_buttons.size(); ++i) {
        // The cancel button is left for its own group below.
        if (i != m_cancelIndex)
            groupColumn->addWidget(makeButton(i, group));
    }
    // With neither a title nor any other button, the empty group is deleted rather than shown as a
    // blank rounded box.
    if (groupColumn->count() > 0)
        column->addWidget(group);
    else
        delete group;
    if (m_cancelIndex >= 0) {
        auto *cancelGroup = new QFrame(m_panel);
        cancelGroup->setObjectName(QStringLiteral("actionSheetCancelGroup"));
        cancelGroup->setStyleSheet(groupStyle());
        auto *cancelColumn = new QVBoxLayout(cancelGroup);
        cancelColumn->setContentsMargins(0, 0, 0, 0);
        cancelColumn->addWidget(makeButton(m_cancelIndex, cancelGroup));
        column->addWidget(cancelGroup);
    }

    // Every button's height, the gap before the cancel group when there is one, and the bottom
    // margin: three buttons and a cancel give 4 × 57 + 8 + 8 = 244.
    const int buttonsHeight = int(m_buttons.size()) * kButtonHeight + (m_cancelIndex >= 0 ? kMargin : 0) + kMargin;
    const auto place = [this, titleBlock, buttonsHeight] {
        if (titleBlock)
            titleBlock->fit(overlay()->width() - 2 * kMargin, overlay()->height() - kTopMargin - buttonsHeight);
        const int height = m_panel->sizeHint().height();
        // Flush with the overlay's bottom, full width, at the panel's own hinted height.
        m_panel->setGeometry(0, overlay()->height() - height, overlay()->width(), height);
    };
    // Handed to the overlay so the panel is refitted on its later layouts, and run once now for
    // the first placement.
    overlay()->setLayoutHandler(place);
    place();
}

void ActionSheet::buttonClicked(int index)
{
    if (m_delegate)
        m_delegate->actionSheet(this, index);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex)
{
    // When beginDismiss() refuses, the delegate hears nothing.
    if (!beginDismiss())
        return;
    if (m_delegate)
        m_delegate->actionSheetDidDismiss(this, buttonIndex);
}
