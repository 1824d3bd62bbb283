#pragma once

#include "BenchUtil.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"

#include <QApplication>
#include <QDateTime>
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

// The first id of the articles storeMarkedArticles writes.
constexpr qint64 kMarkedArticleFirstId = 4000000000LL;

// Articles [from, to), each collected, kept to read later and read; article i
// is published i % days days before newest, a minute apart within a day.
inline void storeMarkedArticles(int from, int to, const QDateTime &newest, int days)
{
    ArticlesList list;
    for (int i = from; i < to; ++i) {
        auto a = Articles::create();
        a->id = a->articleId = kMarkedArticleFirstId + i;
        a->title = QStringLiteral("澜屿晨报第%1条：城东新区的海堤工程今日完工，市民可在周末前往参观").arg(i + 1);
        a->sourceName = QStringLiteral("澜屿晨报");
        a->channelId = 1;
        a->publish = newest.addDays(-(i % days)).addSecs(-(i / days) * 60);
        list << a;
    }
    ArticlesHelper().addArticlesList(list);
    bool done = false;
    ArticlesHelper().operationWithSql(
        QStringLiteral(
            "UPDATE articles SET iscollect=publish+3600, isreadlater=publish+7200, hasread=publish+id%86400, "
            "html='<p>'||title||'</p>'"),
        {}, Store::noOwner, [&](bool) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace bench
