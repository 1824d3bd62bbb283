/*
 * Makes the pieces the social sheets are built from and carries their shared answering logic. Each
 * piece factory gives its widget an object name and a style sheet; card() and box() scope theirs
 * to that name so the labels and buttons inside keep their own look. SocialSheet::showOn() picks
 * the window, has present() lay a dimmed overlay over it, lets the subclass build() its card there
 * and shows it. finish() answers once and starts the dismissal, and the destructor answers false
 * for a sheet deleted unanswered.
 */
#include "platform/widgets/SocialSheetParts.h"

#include "platform/widgets/Label.h"
#include "platform/widgets/Overlay.h"
#include "platform/widgets/Window.h"

#include <QFrame>
#include <QPushButton>

QFrame *SocialSheetParts::card(Overlay *overlay, const QString &objectName)
{
    auto *card = new QFrame(overlay);
    card->setObjectName(objectName);
    // The selector names only this frame; a bare QFrame rule would also paint the box and any
    // other frame on the card.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f8f8f8;"
                                       " border-top-left-radius: 12px; border-top-right-radius: 12px; }")
                            .arg(objectName));
    return card;
}

void SocialSheetParts::placeAtBottom(Overlay *overlay, QWidget *card)
{
    // Installed as the overlay's layout handler and also run now, so the card has its place before
    // it is shown. Example: an overlay of 375 by 667 and a card 200 tall give the geometry 0, 467,
    // 375, 200.
    const auto place = [overlay, card] {
        card->setFixedWidth(overlay->width());
        // heightForWidth() gives a value that is not positive when the card's layout does not
        // trade height for width; the size hint's height is used then.
        const int height = card->heightForWidth(overlay->width()) > 0 ? card->heightForWidth(overlay->width())
                                                                      : card->sizeHint().height();
        card->setGeometry(0, overlay->height() - height, overlay->width(), height);
    };
    overlay->setLayoutHandler(place);
    place();
    card->show();
}

QLabel *SocialSheetParts::label(const QString &objectName, const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new Label(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QLabel *SocialSheetParts::title(const QString &objectName, const QString &text, QWidget *parent)
{
    return label(objectName, text, QStringLiteral("font-size: 17px; font-weight: 600; color: #222222;"), parent);
}

QFrame *SocialSheetParts::box(const QString &objectName, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(objectName);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #e2e2e6;"
                                      " border-radius: 8px; }")
                           .arg(objectName));
    return box;
}

QPushButton *SocialSheetParts::button(const QString &objectName, const QString &text, bool primary, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFixedHeight(44);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(primary
                              ? QStringLiteral("QPushButton { border: none; border-radius: 6px; background: #b00e28;"
                                               " color: white; font-size: 16px; font-weight: 600; }"
                                               "QPushButton:pressed { background: #8c0b20; }")
                              : QStringLiteral("QPushButton { border: 1px solid #d0d0d4; border-radius: 6px;"
                                               " background: white; color: #333333; font-size: 16px; }"
                                               "QPushButton:pressed { background: #ececf0; }"));
    return button;
}

SocialSheet::SocialSheet(Answer answer)
    : m_answer(std::move(answer))
{}

SocialSheet::~SocialSheet()
{
    // The window went first: the reader did not say yes.
    if (m_answer) {
        // The callback is moved out and the member cleared before it runs, so nothing it triggers
        // can see the sheet as unanswered and answer a second time.
        Answer answer = std::move(m_answer);
        m_answer = nullptr;
        answer(false);
    }
}

bool SocialSheet::showOn(QWidget *host, const QString &objectName)
{
    // window() makes the overlay cover the host's whole top-level window, not just the host
    // widget.
    QWidget *on = host ? host->window() : static_cast<QWidget *>(Window::keyWindow());
    Overlay *overlay = present(overlayHost(on), objectName, QColor(0, 0, 0, 120));
    if (!overlay) {
        finish(false); // present() has scheduled the deletion
        return false;
    }
    build(overlay);
    overlay->show();
    overlay->raise();
    return true;
}

void SocialSheet::finish(bool yes)
{
    // Only the first call answers; a later click on a sheet that is already dismissing does
    // nothing.
    if (!m_answer)
        return;
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    // Dismissal starts before the callback runs, so the caller hears the answer with the sheet
    // already on its way out.
    beginDismiss();
    answer(yes);
}
