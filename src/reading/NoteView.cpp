/*
 * Builds the note panel in code at a 320-point width; customInit then stretches it to the screen,
 * subscribes it to keyboard frame changes and makes it follow the theme. The button pictures and
 * the status move together: typing switches between Empty and HasText. A press turns the status
 * into a request, VoiceAsked or SaveAsked, which the delegate reads during submitNote. After a
 * save request the panel clears itself unless the delegate changed the status. The destructor
 * removes the keyboard observer that customInit adds.
 */
#include "reading/NoteView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageButton.h"
#include "platform/widgets/KeyboardService.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailStyle.h"
#include "ui/theme/BSThemeManager.h"

#include <QTextDocument>

#include <cmath>

namespace {

// Layout at width 320: the text view is 320-20-44-8 = 248 wide and ends at 258, 8 points before
// the button at 320-10-44 = 266.
constexpr int kButtonSize = 44;
// The text is white: it is typed into a dark box, whatever the theme.
const QColor kTextBox(0x4a, 0x4a, 0x4a);

} // namespace

NoteView::NoteView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("noteView"));
    setGeometry(0, 0, 320, kHeight);
    m_textView = new TextView(this);
    m_textView->setObjectName(QStringLiteral("noteTextView"));
    m_textView->setGeometry(10, 10, 320 - 20 - kButtonSize - 8, kHeight - 20);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->document()->setDocumentMargin(6);
    QFont font = m_textView->font();
    font.setPixelSize(15);
    m_textView->setFont(font);
    m_completeButton = new ImageButton(this);
    m_completeButton->setObjectName(QStringLiteral("completeButton"));
    // The button is centred vertically: (100-44)/2 = 28.
    m_completeButton->setGeometry(320 - 10 - kButtonSize, (kHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
    connect(m_completeButton, &QAbstractButton::clicked, this, [this] { clickNote(); });
    // The panel starts with the speak pictures, which match the empty text and the Empty status.
    setButtonImages(false);
}

NoteView::~NoteView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

NoteView *NoteView::fromNib(QWidget *parent)
{
    return new NoteView(parent);
}

void NoteView::customInit()
{
    const int width = Window::mainScreenSize().width();
    // These are the constructor's sums with the real width: on a 375-point screen the text view
    // becomes 303 wide and the button moves to x 321.
    setGeometry(x(), y(), width, height());
    // The nib's springs: the text view stretches, the button keeps to the right.
    m_textView->resize(width - 20 - kButtonSize - 8, m_textView->height());
    m_completeButton->move(width - 10 - kButtonSize, m_completeButton->y());
    // The shared service is touched before its notification is observed; the returned value is not
    // used.
    KeyboardService::shared();
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(KeyboardService::willChangeFrameNotification), QVariant(),
        [this](const Notification &notification) { keyBoardWillChange(notification); });
    m_textView->setTextColor(Qt::white);
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] { textViewDidChange(); });
    DetailStyle::followTheme(this, [this] { applyColors(); });
    new TapGestureRecognizer(this, [this](GestureRecognizer *) { tap(); });
}

void NoteView::applyColors()
{
    DetailStyle::setBackground(this, BSThemeManager::getColorWithColorUse(NewsContent_more_note_bg));
    m_textView->setStyleSheet(
        QStringLiteral("QPlainTextEdit{background-color:%1;border-radius:4px;}").arg(kTextBox.name()));
    // The current picture pair is reapplied, so a theme change does not reset a finish button to
    // the speak pictures.
    setButtonImages(m_finishImages);
}

void NoteView::setButtonImages(bool finish)
{
    // Remembered so that applyColors can redraw the same pair later.
    m_finishImages = finish;
    const QString stem =
        finish ? QStringLiteral("NewsContent_tab_more_note_finish") : QStringLiteral("NewsContent_tab_more_note_speak");
    m_completeButton->setImage(ReadingIcons::image(stem + QStringLiteral("_nor")),
                               ReadingIcons::image(stem + QStringLiteral("_pre")));
}

void NoteView::textViewDidChange()
{
    // Any text, even a single space, counts as HasText and shows the finish pictures.
    const bool hasText = !m_textView->text().isEmpty();
    m_status = hasText ? HasText : Empty;
    setButtonImages(hasText);
}

void NoteView::clickNote()
{
    // A press while a request status is still set matches neither branch and only drops focus.
    if (m_status == Empty) {
        m_status = VoiceAsked;
        if (m_delegate)
            m_delegate->submitNote(this);
    } else if (m_status == HasText) {
        m_status = SaveAsked;
        if (m_delegate)
            m_delegate->submitNote(this);
        // A text the page could not store stays (the page set 48 again).
        if (m_status == SaveAsked) {
            setButtonImages(false);
            // Clearing emits textChanged, so textViewDidChange has already set Empty by the time
            // the next line runs.
            m_textView->clear();
            m_status = Empty;
        }
    }
    if (m_textView->hasFocus())
        m_textView->clearFocus();
}

void NoteView::keyBoardWillChange(const Notification &notification)
{
    const QRectF end = KeyboardService::endFrame(notification);
    const double duration = KeyboardService::animationDuration(notification);
    const int screenHeight = Window::mainScreenSize().height();
    // An end frame starting at the screen's bottom means the keyboard is leaving, and the panel
    // moves just below the screen. Otherwise it sits on the keyboard: with a 667 screen and a 260
    // keyboard, y = 667-260-100 = 307.
    const int y = int(std::trunc(end.y())) == screenHeight ? screenHeight : int(screenHeight - end.height() - height());
    // The move uses the keyboard's own duration, so panel and keyboard move together.
    Animation::animate(duration, Animation::Curve::EaseInOut, {{this, QRect(x(), y, width(), height()), {}, {}, {}}});
}
