#pragma once

#include "reading/DetailPageHtml.h"

#include <QColor>

#include <functional>

class QWidget;

// What the reading page's views share to paint themselves.
namespace DetailStyle {

// The text colour of a label or a flat button.
void setTextColor(QWidget *label, const QColor &color);
// A filled background.
void setBackground(QWidget *view, const QColor &color);
// Runs apply now and again at every theme change while view lives.
void followTheme(QWidget *view, const std::function<void()> &apply);
// The page's colours from the theme, for the screen's width.
DetailPageHtml::Style pageStyle();

} // namespace DetailStyle
