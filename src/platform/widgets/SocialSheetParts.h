#pragma once

#include "platform/widgets/Overlay.h"

#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// What the local social client's sheets (share and login) are made of.
namespace SocialSheetParts {

// The card at the bottom of the overlay, rounded at the top; it follows the
// overlay's width, as tall as its content.
QFrame *card(Overlay *overlay, const QString &objectName);
// Keeps the card at the bottom of the overlay and shows it.
void placeAtBottom(Overlay *overlay, QWidget *card);
// A word-wrapped label with the style sheet.
QLabel *label(const QString &objectName, const QString &text, const QString &style, QWidget *parent);
// The heading of a sheet.
QLabel *title(const QString &objectName, const QString &text, QWidget *parent);
// A white box with a thin border, for what the sheet is about.
QFrame *box(const QString &objectName, QWidget *parent);
// The sheet's buttons: primary (the platform's action) or plain (cancel).
QPushButton *button(const QString &objectName, const QString &text, bool primary, QWidget *parent);

} // namespace SocialSheetParts

// A sheet of the local social client: it answers once, yes or no, and no
// when the window goes before the reader answered. Deletes itself once
// answered.
class SocialSheet : public OverlayPresentation
{
    Q_OBJECT
public:
    using Answer = std::function<void(bool yes)>;
    ~SocialSheet() override;

protected:
    explicit SocialSheet(Answer answer);
    // On host's window (the key window when null): builds the sheet on its
    // overlay and shows it; false, and the answer no, without a window.
    bool showOn(QWidget *host, const QString &objectName);
    virtual void build(Overlay *overlay) = 0;
    void finish(bool yes);

private:
    Answer m_answer;
};
