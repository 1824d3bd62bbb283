/*
 * Holds the helpers shared by the login forms: a check on account text, and stylers that turn
 * theme colour uses into Qt style sheets and palettes. Every styler except setTextColor calls
 * setStyleSheet, so calling two of them on one widget keeps only the last sheet.
 */
#include "personal/login/LoginForm.h"

#include "platform/widgets/TextInputs.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"

#include <QPushButton>
#include <QRegularExpression>

namespace {

// Gives a colour use as "#AARRGGBB" text, so its alpha reaches the style sheet.
QString css(const QString &key)
{
    return BSThemeManager::getColorWithColorUse(key).name(QColor::HexArgb);
}

} // namespace

bool LoginForm::isValidAccountText(const QString &text)
{
    // \A and \z anchor the whole text; a $ could still match before a trailing newline. The
    // pattern is compiled once and shared by every call.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9]{6,16}\\z"));
    return pattern.match(text).hasMatch();
}

void LoginForm::stylePanel(QWidget *panel, const QString &backgroundKey, const QString &outlineKey, double outlineWidth)
{
    // A plain QWidget paints a style sheet's background and border only with this attribute.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The panel needs an object name: the rule is keyed to it so that child widgets keep their own
    // look. Example: width 1 fills %3, and %2 and %4 take the two colours.
    panel->setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: 5px; }")
                             .arg(panel->objectName(), css(backgroundKey))
                             .arg(outlineWidth)
                             .arg(css(outlineKey)));
}

void LoginForm::styleField(TextField *field, const QString &placeholder, const QString &placeholderKey,
                           const QString &textKey)
{
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 15px; }"));
    field->setPlaceholderText(placeholder);
    // Text colour goes through the palette and the placeholder through TextField's own setter,
    // since the sheet sets neither.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, BSThemeManager::getColorWithColorUse(textKey));
    field->setPalette(palette);
    field->setPlaceholderColor(BSThemeManager::getColorWithColorUse(placeholderKey));
}

void LoginForm::styleFilledButton(QPushButton *button, const QString &titleKey, const QString &fillKey)
{
    // %2 appears twice, so a pressed button keeps the normal title colour.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 3px; background: %1; color: %2;"
                                         " font-size: 16px; } QPushButton:pressed { color: %2; }")
                              .arg(css(fillKey), css(titleKey)));
}

void LoginForm::styleOutlinedButton(QPushButton *button, const QString &titleKey, const QString &outlineKey,
                                    double outlineWidth)
{
    // The first arg fills %1 with the width; the second fills %2 with the outline and %3 (used
    // twice) with the title colour.
    button->setStyleSheet(QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 3px;"
                                         " background: transparent; color: %3; font-size: 16px; }"
                                         " QPushButton:pressed { color: %3; }")
                              .arg(outlineWidth)
                              .arg(css(outlineKey), css(titleKey)));
}

void LoginForm::setTextColor(QWidget *widget, const QString &key)
{
    Labels::setTextColour(widget, BSThemeManager::getColorWithColorUse(key));
}
