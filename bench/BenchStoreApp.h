#pragma once

#include "BenchUtil.h"
#include "store/VqDBManager.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace bench {

// A benchmark's application over a fresh home of its own with the store
// created: offscreen unless a display is set. The home goes after the app.
class StoreApp
{
public:
    StoreApp(int &argc, char **argv)
    {
        offscreenWithoutDisplay();
        qputenv("LANYU_HOME", m_home.path().toUtf8());
        m_app = std::make_unique<QApplication>(argc, argv);
        VqDBManager::defaultDBManager()->createDB();
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<QApplication> m_app;
};

} // namespace bench
