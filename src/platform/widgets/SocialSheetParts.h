#pragma once

#include <QString>

class Overlay;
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
