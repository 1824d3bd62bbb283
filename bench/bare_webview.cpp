// The baseline for the reading page's memory: Qt WebEngine's own web view in
// a bare Qt Widgets window of the phone's size, showing the same pages one
// after another as the reading pages are opened and closed, without the app.
//
// bench-bare-webview FOLDER COUNT
// FOLDER holds page-0.html ... page-<COUNT-1>.html (the pages as the reading
// page renders them) and measure.js (the script the page runs once loaded:
// the text size, then the height). One view shows each page at the body's
// place, sized to the measured height (at most four screens, as the reading
// page does), and goes back to an empty document when the page closes.
// Prints "memory-kib N": the settled memory of its process tree.
#include "BenchUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench-bare-webview FOLDER COUNT\n");
        return 2;
    }
    const QDir folder(args.at(1));
    const int count = args.at(2).toInt();
    const QString measure = QString::fromUtf8(fileText(folder.filePath(QStringLiteral("measure.js"))));

    constexpr int kWidth = 375;
    constexpr int kHeight = 667;
    constexpr int kBodyTop = 180;   // under the bars and the title block
    constexpr int kViewport = 559;  // the page's scroll view
    constexpr int kBodyScreens = 4; // the most of the body a view shows
    QWidget window;
    window.setFixedSize(kWidth, kHeight);
    window.show();
    QWebEngineView view(&window);
    bool loaded = false;
    bool ok = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
        loaded = true;
        ok = success;
    });

    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray html = fileText(folder.filePath(QStringLiteral("page-%1.html").arg(i)));
        view.setGeometry(0, kBodyTop, kWidth, 1);
        view.show();
        loaded = false;
        view.page()->setContent(html, QStringLiteral("text/html;charset=UTF-8"));
        double height = -1;
        if (bench::waitUntil([&] { return loaded; }, 30000) && ok) {
            view.page()->runJavaScript(measure, [&](const QVariant &h) { height = h.toDouble(); });
            bench::waitUntil([&] { return height >= 0; }, 30000);
        }
        if (height <= 0) {
            ++failures;
            continue;
        }
        view.resize(kWidth, int(std::min(height, double(kBodyScreens * kViewport))));
        QCoreApplication::processEvents();
        // The page closes: the view waits, hidden, on an empty document.
        view.hide();
        loaded = false;
        view.page()->setContent(QByteArray(), QStringLiteral("text/html;charset=UTF-8"));
        bench::waitUntil([&] { return loaded; }, 30000);
    }
    if (failures > 0)
        std::fprintf(stderr, "bench-bare-webview: %d pages did not load\n", failures);
    std::printf("memory-kib %lld\n", static_cast<long long>(bench::settledTreeMemoryKiB()));
    std::fflush(stdout);
    return failures > 0 ? 1 : 0;
}
