// Drags the side menu open with a finger, one move a frame, and reports the
// time of each frame: the gesture, the centre's move and scale, and painting
// the window with the menu below the shrunken centre.
#include "BenchUtil.h"
#include "BenchWindow.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

// The entry point QtTest uses to feed mouse events to a window.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

// A screen full of text rows, so the centre and the menu cost what real ones do.
class RowsScreen : public ViewController
{
public:
    RowsScreen(const QString &prefix, const QColor &colour)
        : m_prefix(prefix)
        , m_colour(colour)
    {}

protected:
    void viewDidLoad() override
    {
        QPalette pal = view()->palette();
        pal.setColor(QPalette::Window, m_colour);
        view()->setPalette(pal);
        auto *layout = new QVBoxLayout(view());
        layout->setContentsMargins(12, 70, 12, 12);
        for (int i = 0; i < 14; ++i)
            layout->addWidget(
                new QLabel(QStringLiteral("%1 第%2条：城东新区的海堤工程今日完工").arg(m_prefix).arg(i + 1)));
    }

private:
    QString m_prefix;
    QColor m_colour;
};

int s_clock = 1000;

void send(QWindow *window, QPoint at, QEvent::Type type, Qt::MouseButtons buttons)
{
    s_clock += 16;
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), buttons, Qt::LeftButton, type, Qt::NoModifier, s_clock);
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    Window window;
    window.makeKeyAndVisible();
    auto *container = new TQSideMenuViewController;
    container->setLeftViewController(new RowsScreen(QStringLiteral("菜单"), QColor(0x30, 0x30, 0x30)));
    container->setCenterViewController(new NavigationController(new RowsScreen(QStringLiteral("新闻"), Qt::white)));
    window.setRootViewController(container);
    bench::waitExposed(window);
    window.repaint();

    QWindow *handle = window.windowHandle();
    bench::FrameTimes frames;
    QElapsedTimer wait;
    constexpr int kDrags = 20;
    for (int drag = 0; drag < kDrags; ++drag) {
        const QPoint start(40, 300);
        send(handle, start, QEvent::MouseButtonPress, Qt::LeftButton);
        // 4 points a frame, 260 points: past half way, so every drag opens.
        for (int x = 4; x <= 260; x += 4) {
            frames.start();
            send(handle, start + QPoint(x, 0), QEvent::MouseMove, Qt::LeftButton);
            QCoreApplication::processEvents();
            window.repaint();
            frames.stop();
        }
        send(handle, start + QPoint(260, 0), QEvent::MouseButtonRelease, Qt::NoButton);
        // Let the opening finish, then close at once for the next drag.
        wait.start();
        while (!container->isOpen() && wait.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        container->closeLeft();
        QCoreApplication::processEvents();
    }
    frames.report(QStringLiteral("side menu drag frame"));
    bench::report(QStringLiteral("side menu drag frames"), double(frames.count()), QStringLiteral("frames"));
    return 0;
}
