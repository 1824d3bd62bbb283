#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

// Drives real screens in tests: find widgets by object name, click, type,
// wait for a condition and save what the screen shows.
namespace lanyu::test {

QWidget *findWidget(QWidget *root, const QString &objectName);

template <typename T> T *find(QWidget *root, const QString &objectName)
{
    return qobject_cast<T *>(findWidget(root, objectName));
}

// Clicks the widget at a point of its own (its centre by default); false when
// the widget is missing, hidden or disabled.
bool click(QWidget *widget, QPoint at = QPoint(-1, -1));
bool click(QWidget *root, const QString &objectName);

// Types text into the widget as key presses.
bool type(QWidget *widget, const QString &text);

// Spins the event loop until the condition holds or the time-out passes.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
// Waits until what the window shows holds still (two looks 80 ms apart
// alike): slides, scrolls and fades are over, whatever their length. For the
// pictures of a walk that runs on the real clock.
bool waitStill(QWidget *window, int timeoutMs = 4000);

// Saves what the widget shows as <output>/screenshots/<name>.png and returns
// the file's path (empty on failure).
QString grabScreenshot(QWidget *widget, const QString &name);

} // namespace lanyu::test
