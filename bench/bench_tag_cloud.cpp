// Runs a full tag cloud (eight waves of three rising, a new wave every two
// seconds) on a phone window for 40 seconds of its own clock, one frame each
// 16 ms, and reports the time of each frame: placing every bubble on its
// path and painting the window.
#include "BenchUtil.h"
#include "BenchWindow.h"
#include "browsing/cloud/CloudView.h"
#include "platform/widgets/Window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    Window window;
    window.makeKeyAndVisible();
    auto *cloud = new CloudView(&window);
    cloud->setGeometry(QRect(QPoint(), window.size()));
    cloud->show();
    double now = 0;
    cloud->setMediaClock([&now] { return now; });
    bench::waitExposed(window);

    cloud->reloadData({QStringLiteral("港口"), QStringLiteral("新航线"), QStringLiteral("海风"),
                       QStringLiteral("澜屿晨报"), QStringLiteral("民生"), QStringLiteral("本地要闻"),
                       QStringLiteral("财经"), QStringLiteral("文体"), QStringLiteral("渔港夜市"),
                       QStringLiteral("海堤工程"), QStringLiteral("早市"), QStringLiteral("灯塔")});
    bench::FrameTimes frames;
    constexpr double FrameSeconds = 0.016;
    int bubbles = 0;
    for (int frame = 0; now < 40; ++frame) {
        now = frame * FrameSeconds;
        if (frame > 0 && frame % 125 == 0) // two seconds of frames: the next wave
            cloud->bubbleUp();
        frames.start();
        cloud->updatePresentation();
        window.repaint();
        frames.stop();
        bubbles = std::max(bubbles, int(cloud->bubbles().size()));
    }
    frames.report(QStringLiteral("tag cloud frame"));
    bench::report(QStringLiteral("tag cloud bubbles at most"), double(bubbles), QStringLiteral("bubbles"));
    bench::report(QStringLiteral("tag cloud frames"), double(frames.count()), QStringLiteral("frames"));
    return 0;
}
