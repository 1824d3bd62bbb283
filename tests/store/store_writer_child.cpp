// The child process of the kill tests: writes pages of articles (or, with
// LANYU_STORE_WRITER_BODIES, batches of bodies of stored rows) into the
// database named by LANYU_STORE_WRITER_DB until it is killed. Run as
// "test_store store_writer_child"; does nothing in an ordinary test run.
#include "StoreFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

class StoreWriterChild : public QObject
{
    Q_OBJECT
    // The bodies of the stored rows from `next` on, 20 to a batch.
    [[noreturn]] static void writeBodiesUntilKilled(ArticlesHelper &articles, qint64 next)
    {
        const QString html = QString("<p>%1</p>").arg(QString("澜屿").repeated(400));
        for (;;) {
            ArticlesList bodies;
            for (int i = 0; i < 20; ++i) {
                auto body = Articles::create();
                body->id = next++;
                body->html = html;
                bodies.append(body);
            }
            articles.updateArticlesList(bodies, Store::noOwner);
            articles.findArticlesById(next - 1); // waits for the batch
        }
    }

private Q_SLOTS:
    void writePagesUntilKilled()
    {
        const QString path = qEnvironmentVariable("LANYU_STORE_WRITER_DB");
        if (path.isEmpty())
            QSKIP("only as the child of the kill test");
        VqDBManager manager(path);
        ArticlesHelper articles(manager);
        qint64 next = qEnvironmentVariableIntValue("LANYU_STORE_WRITER_FIRST");
        const QString body = QString("<p>%1</p>").arg(QString("澜屿").repeated(400));
        if (qEnvironmentVariableIsSet("LANYU_STORE_WRITER_BODIES"))
            writeBodiesUntilKilled(articles, next);
        for (;;) {
            ArticlesList page;
            for (int i = 0; i < 20; ++i) {
                auto a = StoreFixture::article(next++, 7, QDateTime::currentDateTime());
                a->summary = body;
                page.append(a);
            }
            articles.addArticlesList(page);
        }
    }
};

LANYU_TEST(StoreWriterChild)
#include "store_writer_child.moc"
