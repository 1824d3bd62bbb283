// The baseline for the start-up benchmark: a bare Qt Widgets window of the
// same size, built with the same compiler flags, reporting its first frame
// the same way the app does.
#include "platform/core/FirstFrameProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(375, 667);
    FirstFrameProbe::installIfRequested(&window);
    window.show();
    return QApplication::exec();
}
