#include "support/ScreenDriver.h"

#include "platform/widgets/PreparedText.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

QWidget *lanyu::test::findWidget(QWidget *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    return root->findChild<QWidget *>(objectName);
}

bool lanyu::test::click(QWidget *widget, QPoint at)
{
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return false;
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

bool lanyu::test::click(QWidget *root, const QString &objectName)
{
    return click(findWidget(root, objectName));
}

bool lanyu::test::type(QWidget *widget, const QString &text)
{
    if (!widget || !widget->isEnabled())
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1());
        } else {
            // Characters beyond ASCII (Chinese text) arrive as key events that carry only their text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(widget, &press);
            QCoreApplication::sendEvent(widget, &release);
        }
    }
    return true;
}

bool lanyu::test::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Between two looks the event loop runs (as QTRY_VERIFY's does), never a
    // bare sleep: QTest::qWaitFor sleeps 10 ms between passes, and the web
    // engine, which hands the main thread one task per pass, then crawls.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool lanyu::test::waitStill(QWidget *window, int timeoutMs)
{
    QImage before = window->grab().toImage();
    return waitFor(
        [&] {
            QTest::qWait(80); // the span between two looks
            const QImage now = window->grab().toImage();
            const bool still = now == before;
            before = now;
            return still;
        },
        timeoutMs);
}

QString lanyu::test::grabScreenshot(QWidget *widget, const QString &name)
{
    if (!widget)
        return {};
    const QString dir = outputDirectory() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    // A run on a private X display keeps its pictures beside the offscreen run's.
    const QString suffix = qgetenv("LANYU_TEST_DISPLAY") == "xvfb" ? QStringLiteral("_xvfb") : QString();
    const QString path = dir + QLatin1Char('/') + name + suffix + QStringLiteral(".png");
    // Text still being set for the first frame shows a moment later: the
    // picture is of the screen once it is there.
    PreparedText::waitForAll();
    return widget->grab().save(path) ? path : QString();
}
