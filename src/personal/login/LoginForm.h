#pragma once

#include <QString>

class QPushButton;
class QWidget;
class TextField;

// What the login and registration forms share: their account rule and the
// look of their panels, fields and buttons, all from the theme's colour uses.
namespace LoginForm {

// 6 to 16 ASCII letters or digits, the whole text ("abcdef\n" is not).
bool isValidAccountText(const QString &text);

// A rounded panel: background and outline colour uses, outline width.
void stylePanel(QWidget *panel, const QString &backgroundKey, const QString &outlineKey, double outlineWidth);
// A field's placeholder and text colours.
void styleField(TextField *field, const QString &placeholder, const QString &placeholderKey, const QString &textKey);
// A button filled with a colour use (corner radius 3).
void styleFilledButton(QPushButton *button, const QString &titleKey, const QString &fillKey);
// A button with an outline (corner radius 3).
void styleOutlinedButton(QPushButton *button, const QString &titleKey, const QString &outlineKey, double outlineWidth);
// A label's text colour from a colour use.
void setTextColor(QWidget *widget, const QString &key);

} // namespace LoginForm
