#pragma once

#include <QString>

#include <functional>

class AlertView;
class AlertViewDelegate;
class QColor;
class QLabel;
class QObject;
class QWidget;
class ViewController;

// The views and steps the day-grouped lists share.
namespace DayList {

inline constexpr int kHeaderHeight = 35;
// The day's band, taller than the header's room (see makeHeader).
inline constexpr int kBandHeight = 40;

// The header of a day: the day text after four spaces on the 40-point day
// band, which draws past the header's 35 points over the first row, with
// the arrow "theme_btn_shrink" while the day is expanded and
// "theme_btn_spread" while it is collapsed; a tap on the band calls tapped
// with the section. Object names: "dayHeader_<section>", its band
// "dayHeaderLabel", its arrow "dayHeaderArrow".
QWidget *makeHeader(int section, const QString &day, bool expanded, std::function<void(int section)> tapped);

// The divider along a row's bottom: 1 point high, 10 points in from each
// side of the screen, its top at `top` in the content view. Any earlier
// divider of a reused cell (a child exactly that size) goes first; with
// show false none is left. Object name "rowDivider".
void replaceDivider(QWidget *contentView, int top, const QString &colourUse, bool show);

// Fills the widget's ground with the theme's colour for the use.
void fillColour(QWidget *widget, const QString &colourUse);

// The library screens keep the swipe back off while they show.
void setSwipeBackEnabled(ViewController *screen, bool enabled);

// The delete-all confirmation: "提醒", the message, "取消" (0) and "确定" (1).
AlertView *confirmDeleteAll(const QString &message, AlertViewDelegate *delegate, QWidget *from);

// Runs measure (laying titles out ahead, through wrappedTextHeight) on the
// thread pool, then ready on the main thread unless context has gone: a long
// list's rows are measured without holding the screen still.
void measureThen(QObject *context, std::function<void()> measure, std::function<void()> ready);

// The title of a row laid out in `width` points, wrapped as a label wraps it, in the
// given font size: its height, rounded up to whole points. Rows ask it for
// their heights, so it is kept per text. Any thread.
int wrappedTextHeight(const QString &text, int pixelSize, int width);

} // namespace DayList
