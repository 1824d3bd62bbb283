/*
 * Checks how Articles and UserAction records are read and kept. FakeRow answers each column from a
 * hash, so Articles::getModelFromRs can be given NULLs, reals, empty texts and integers beyond a
 * double's exact range. The date cases put one value into all five date columns. tq_executeUpdate
 * writes through the default manager and is read back through a separate connection. UserAction is
 * copied through QVariant and compared field by field.
 */
#include "store/Articles.h"
#include "store/ResultRow.h"
#include "store/SqliteDatabase.h"
#include "store/UserAction.h"
#include "store/VqDBManager.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QVariantHash>

namespace {
// A row as SQLite would hand it over: absent columns and invalid variants are NULL.
class FakeRow : public ResultRow
{
public:
    explicit FakeRow(QVariantHash values)
        : m_values(std::move(values))
    {}
    // A missing key gives an invalid QVariant and so counts as NULL; QVariant(QString()) is valid,
    // so an empty text is not NULL.
    bool isNull(const QString &column) const override { return !m_values.value(column).isValid(); }
    // toLongLong keeps all 64 bits of an integer value and turns the real 1.0 into 1.
    qint64 int64(const QString &column) const override { return m_values.value(column).toLongLong(); }
    double real(const QString &column) const override { return m_values.value(column).toDouble(); }
    QString text(const QString &column) const override { return m_values.value(column).toString(); }

private:
    QVariantHash m_values;
};
} // namespace

class TestRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void articleDates_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("NULL is no date") << QVariant() << QDateTime();
        // 0 and an empty text both read as the epoch; only a NULL gives no date.
        QTest::newRow("0 is the epoch") << QVariant(0) << QDateTime::fromSecsSinceEpoch(0);
        QTest::newRow("empty text is the epoch") << QVariant(QString()) << QDateTime::fromSecsSinceEpoch(0);
        // 1700000000.25 seconds is 1700000000250 ms, so the fraction has to be read as a real, not
        // cut to whole seconds.
        QTest::newRow("seconds with a fraction")
            << QVariant(1700000000.25) << QDateTime::fromMSecsSinceEpoch(1700000000250LL);
    }
    void articleDates()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDateTime, expected);
        const ArticlesPtr a = Articles::getModelFromRs(FakeRow({{"publish", stored},
                                                                {"islike", stored},
                                                                {"iscollect", stored},
                                                                {"isreadlater", stored},
                                                                {"hasread", stored}}));
        for (const QDateTime &d : {a->publish, a->islike, a->iscollect, a->isreadlater, a->hasRead}) {
            // Compared in milliseconds since the epoch, so time zones do not enter into it.
            QCOMPARE(d.isNull(), expected.isNull());
            if (!expected.isNull())
                QCOMPARE(d.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        }
    }

    void articleColumns()
    {
        // This is 2^53 + 1, which a double rounds to 9007199254740992, so id and articleId must be
        // read as 64-bit integers.
        const qint64 big = 9007199254740993LL; // beyond a double's exact range
        const ArticlesPtr a = Articles::getModelFromRs(FakeRow({{"id", big},
                                                                {"articleId", big},
                                                                {"title", "标题"},
                                                                {"type", 3},
                                                                {"channelId", 144},
                                                                {"hasread", 1.0},
                                                                {"commentcount", 7},
                                                                {"isHadPraised", 1},
                                                                {"topicName", "专题"},
                                                                {"category", "小说"},
                                                                {"isTraced", 1}}));
        QCOMPARE(a->id, big);
        QCOMPARE(a->articleId, big);
        QCOMPARE(a->title, QStringLiteral("标题"));
        QCOMPARE(a->type, 3);
        QCOMPARE(a->channelId, 144);
        // hasread holds the real 1.0, which reads as one second after the epoch.
        QCOMPARE(a->hasRead, QDateTime::fromSecsSinceEpoch(1));
        QCOMPARE(a->commentCount, 7);
        QCOMPARE(a->isHadPraised, 1);
        QCOMPARE(a->topicName, QStringLiteral("专题"));
        // Never read from a row, whatever the columns hold.
        QVERIFY(a->category.isNull());
        QCOMPARE(a->isTraced, 0);
        // NULL numbers and texts.
        QCOMPARE(a->praiseCount, 0);
        QCOMPARE(a->sectionId, 0);
        QVERIFY(a->html.isEmpty());
    }

    void executeUpdateRunsOnTheStoreFile()
    {
        const auto a = Articles::create();
        QVERIFY(a->tq_executeUpdate(QStringLiteral("CREATE TABLE IF NOT EXISTS probe(x INTEGER, y TEXT)"), {}));
        // The text comes back unchanged, so it went in as a bound value, not as part of the SQL.
        QVERIFY(a->tq_executeUpdate(QStringLiteral("INSERT INTO probe VALUES(?, ?)"), {42, QStringLiteral("'; --")}));
        // A statement on a missing table returns false.
        QVERIFY(!a->tq_executeUpdate(QStringLiteral("INSERT INTO missing VALUES(1)"), {}));

        // A separate connection opened on the default manager's file sees what tq_executeUpdate
        // wrote.
        SqliteDatabase db(VqDBManager::defaultDBManager()->name());
        QVERIFY(db.open());
        auto rs = db.executeQuery(QStringLiteral("SELECT x, y FROM probe"));
        QVERIFY(rs.next());
        QCOMPARE(rs.int64(QStringLiteral("x")), 42);
        QCOMPARE(rs.text(QStringLiteral("y")), QStringLiteral("'; --"));
    }

    // A reader's action keeps a 64-bit article id, and travels in a QVariant.
    void userActionKeepsItsFields()
    {
        const QDateTime at(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);
        const UserAction action(Q_INT64_C(9007199254740993), 3, at);
        // All three fields must survive the round trip through QVariant.
        const auto back = QVariant::fromValue(action).value<UserAction>();
        QCOMPARE(back.articleId, Q_INT64_C(9007199254740993));
        QCOMPARE(back.type, 3);
        QCOMPARE(back.operationDate, at);
        // A default UserAction has article id 0 and an invalid date.
        QCOMPARE(UserAction().articleId, 0);
        QVERIFY(!UserAction().operationDate.isValid());
    }
};

LANYU_TEST(TestRecords)
#include "tst_records.moc"
