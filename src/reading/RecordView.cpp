/*
 * Implements the voice bar: a label that serves as a press-and-hold area, and a button that
 * switches back to typed notes. A left press inside the label starts recording and tells the
 * delegate. The recording ends through touchesEnded, which a release, the tap or pan recognisers,
 * or the bar being hidden all reach. m_isRecord is the shared state: it ensures the delegate hears
 * stopRecord once per record, and it picks the label's text colour in applyColors.
 */
#include "reading/RecordView.h"

#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageButton.h"
#include "platform/widgets/Window.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailStyle.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kTalkButtonSize = 44;
const QColor kTalkBackground(171, 171, 171);

QString idleText()
{
    return QStringLiteral("按住说话");
}

} // namespace

RecordView::RecordView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordView"));
    setGeometry(0, 0, 320, kHeight);
    m_talkView = Labels::make(this, "talkView", Labels::size(17).align(Qt::AlignCenter), idleText());
    // At width 320 the label is 320-30-44-10 = 236 wide and ends at 251, 10 points before the
    // button at 320-15-44 = 261.
    m_talkView->setGeometry(15, 25, 320 - 30 - kTalkButtonSize - 10, 50);
    m_talkButton = new ImageButton(this);
    m_talkButton->setObjectName(QStringLiteral("talkButton"));
    m_talkButton->setGeometry(320 - 15 - kTalkButtonSize, (kHeight - kTalkButtonSize) / 2, kTalkButtonSize,
                              kTalkButtonSize);
    connect(m_talkButton, &QAbstractButton::clicked, this, [this] { goWriteNoteView(); });
}

RecordView *RecordView::fromNib(QWidget *parent)
{
    return new RecordView(parent);
}

void RecordView::customInit()
{
    const int width = Window::mainScreenSize().width();
    setGeometry(x(), y(), width, height());
    // The nib's springs: the talk area stretches, the control keeps to the right.
    m_talkView->resize(width - 30 - kTalkButtonSize - 10, m_talkView->height());
    m_talkButton->move(width - 15 - kTalkButtonSize, m_talkButton->y());
    m_tap = new TapGestureRecognizer(this, [this](GestureRecognizer *) { tap(); });
    DetailStyle::followTheme(this, [this] { applyColors(); });
    m_pan = new PanGestureRecognizer(this, [this](GestureRecognizer *) { pan(); });
    // The held press goes on under a drag: the drag's end ends it.
    m_pan->setCancelsTouchesInView(false);
}

void RecordView::applyColors()
{
    m_talkView->setStyleSheet(
        QStringLiteral("QLabel{background-color:%1;border-radius:3px;}").arg(kTalkBackground.name()));
    DetailStyle::setTextColor(
        m_talkView, BSThemeManager::getColorWithColorUse(m_isRecord ? NewsContent_more_note_speak_on_textColor
                                                                    : NewsContent_more_note_speak_off_textColor));
    DetailStyle::setBackground(this, BSThemeManager::getColorWithColorUse(NewsContent_more_note_bg));
    m_talkButton->setImage(ReadingIcons::image(QStringLiteral("NewsContent_tab_more_note_keyboard_nor")),
                           ReadingIcons::image(QStringLiteral("NewsContent_tab_more_note_keyboard_pre")));
}

void RecordView::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted, even one outside the label or with another button, so none passes
    // on to the parent.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The point is mapped into the label's parent because geometry() is measured there.
    const QPoint at = m_talkView->parentWidget()->mapFrom(this, event->position().toPoint());
    if (!m_talkView->geometry().contains(at))
        return;
    m_isRecord = true;
    DetailStyle::setTextColor(m_talkView,
                              BSThemeManager::getColorWithColorUse(NewsContent_more_note_speak_on_textColor));
    m_talkView->setText(QStringLiteral("正在录音"));
    // The delegate receives null as the sender here, whereas goWriteNoteView passes the bar.
    if (m_delegate)
        m_delegate->record(nullptr);
}

// Also the release a recogniser sends when it takes the press over.
void RecordView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    touchesEnded();
}

void RecordView::touchesEnded()
{
    // The flag makes repeated ends of one press, such as a release and then a pan end, call
    // stopRecord only once; showIdle runs either way.
    if (m_isRecord) {
        m_isRecord = false;
        if (m_delegate)
            m_delegate->stopRecord(nullptr);
    }
    showIdle();
}

void RecordView::pan()
{
    const GestureRecognizer::State state = m_pan->state();
    // Other pan states, such as a drag in progress, leave the recording running.
    if (state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled)
        touchesEnded();
}

// A short press can end as the bar's tap rather than as a release.
void RecordView::tap()
{
    touchesEnded();
}

void RecordView::goWriteNoteView()
{
    if (m_delegate)
        m_delegate->goWriteNoteView(this);
}

// The bar leaving the screen ends the press under way.
void RecordView::hideEvent(QHideEvent *event)
{
    // The base handler runs first, then any recording under way is stopped.
    QWidget::hideEvent(event);
    touchesEnded();
}

void RecordView::showIdle()
{
    // Restores the idle colour and text that the press replaced.
    DetailStyle::setTextColor(m_talkView,
                              BSThemeManager::getColorWithColorUse(NewsContent_more_note_speak_off_textColor));
    m_talkView->setText(idleText());
}
