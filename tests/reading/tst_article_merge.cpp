/*
 * Checks how DetailArticleLoader turns the detail request's answer into an article record. The
 * detailItem rows check which answers yield an item: only an object result with a null error text
 * and a non-empty articleDetailList array does. The mergeArticle rows merge that item, the article
 * id and an optional stored row into a new record. Each record is compared as a map of every
 * field, so a field set by mistake shows up as a changed value or key.
 */
#include "reading/detail/DetailArticleLoader.h"
#include "support/ArticleFields.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The value is above the 32-bit int range (2147483647), so any step that narrows the id to int
// would change it and fail the comparison.
constexpr qint64 kId = 3000001001LL;

// Every field of a record, so that a comparison also catches a field set
// that should have stayed empty.
QVariantMap fieldsOf(const Articles &a)
{
    // Keys are field names, so comparing two of these maps also compares which fields exist.
    return lanyu::test::articleFields(a);
}

// `fields` with the given ones changed.
QVariantMap changed(QVariantMap fields, const QVariantMap &changes)
{
    // insert overwrites a key that is already there and adds one that is not; a misspelt change
    // key therefore shows as an extra key in the key comparison of the test.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

// An empty record for the article with the given fields changed.
QVariantMap recordWith(const QVariantMap &changes)
{
    // Expected records start from a default record rather than from hand-written values, so a row
    // names only the fields the merge should set.
    Articles empty;
    empty.id = kId;
    empty.articleId = kId;
    // A merged record carries source "0" when the answer gives none, as the "no fields" row shows,
    // so the baseline carries it too.
    empty.source = QStringLiteral("0");
    return changed(fieldsOf(empty), changes);
}

// A stored row with every mark and count set, and fields of its own that an
// answer replaces or that a fresh record does not carry.
ArticlesPtr markedRow()
{
    // Fields such as title, html, thumbnail, type and hasRead are set here only to show they are
    // dropped: the "stored marks and counts stay" row expects them at their defaults.
    auto row = Articles::create();
    row->id = row->articleId = kId;
    row->title = QStringLiteral("列表标题");
    row->html = QStringLiteral("<p>旧正文</p>");
    row->thumbnail = QStringLiteral("http://127.0.0.1/t.jpg");
    row->type = 3;
    row->hasRead = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
    row->iscollect = QDateTime(QDate(2024, 3, 2), QTime(9, 0));
    // A mark at epoch zero is still copied over as is, not turned into an empty time.
    row->isreadlater = QDateTime::fromSecsSinceEpoch(0);
    row->islike = QDateTime(QDate(2024, 3, 3), QTime(10, 0));
    row->isHadPraised = 1;
    row->isHadHated = 1;
    row->praiseCount = 12;
    row->hateCount = 3;
    row->commentCount = 7;
    row->hitCount = 450;
    return row;
}

// Server names differ from record names: content becomes html, date becomes publish, url becomes
// originalUrl. Text channelId "5" becomes the number 5, numeric source 3 becomes the text "3", and
// id 99 is ignored, so the record keeps kId.
const QJsonObject kFullItem{{"title", "澜屿港新航线开通"},
                            {"summary", "摘要"},
                            {"content", "<p>正文</p><img src='http://127.0.0.1/a.jpg'>"},
                            {"date", "20240102030405"},
                            {"url", "http://127.0.0.1/source"},
                            {"channelId", "5"},
                            {"sourceName", "澜屿晨报"},
                            {"source", 3},
                            {"id", 99}};

// The fourteen digits of date split into year, month, day, hour, minute and second. No thumbnail
// is listed, so the image in content does not fill it.
const QVariantMap kFullFields{{"title", QStringLiteral("澜屿港新航线开通")},
                              {"summary", QStringLiteral("摘要")},
                              {"html", QStringLiteral("<p>正文</p><img src='http://127.0.0.1/a.jpg'>")},
                              {"publish", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))},
                              {"originalUrl", QStringLiteral("http://127.0.0.1/source")},
                              {"channelId", qint64(5)},
                              {"sourceName", QStringLiteral("澜屿晨报")},
                              {"source", QStringLiteral("3")}};

} // namespace

// How the reading page turns the body request's answer into the article's
// record.
class TestArticleMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerItemMergesIntoTheRecord_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<ArticlesPtr>("stored");
        QTest::addColumn<QVariantMap>("expected");

        // A null stored pointer means the article has no row in the store yet.
        QTest::newRow("every field, nothing stored") << kFullItem << ArticlesPtr() << recordWith(kFullFields);
        // The answer's text and time replace the stored row's; its marks and
        // counts stay, and nothing else of it does (read time, type...).
        QTest::newRow("stored marks and counts stay")
            << kFullItem << markedRow()
            << recordWith(changed(kFullFields, {{"iscollect", QDateTime(QDate(2024, 3, 2), QTime(9, 0))},
                                                {"isreadlater", QDateTime::fromSecsSinceEpoch(0)},
                                                {"islike", QDateTime(QDate(2024, 3, 3), QTime(10, 0))},
                                                {"isHadPraised", qint64(1)},
                                                {"isHadHated", qint64(1)},
                                                {"praiseCount", qint64(12)},
                                                {"hateCount", qint64(3)},
                                                {"commentCount", qint64(7)},
                                                {"hitCount", qint64(450)}}));
        // A number in channelId is kept and text in source is kept. A numeric title is not turned
        // into text: the title stays empty.
        QTest::newRow("numbers as text and text as numbers")
            << QJsonObject{{"channelId", 7}, {"source", "12"}, {"title", 5}} << ArticlesPtr()
            << recordWith({{"channelId", qint64(7)}, {"source", QStringLiteral("12")}});
        // A null title or content gives empty text. A null date, channelId or source leaves
        // publish empty, channelId at its default and source at "0".
        QTest::newRow("nulls read as empty text")
            << QJsonObject{{"title", QJsonValue::Null},
                           {"content", QJsonValue::Null},
                           {"date", QJsonValue::Null},
                           {"channelId", QJsonValue::Null},
                           {"source", QJsonValue::Null}}
            << ArticlesPtr() << recordWith({{"title", QStringLiteral("")}, {"html", QStringLiteral("")}});
        QTest::newRow("no fields") << QJsonObject() << ArticlesPtr() << recordWith({});
        // The server's time is exactly fourteen digits.
        QTest::newRow("time in another form")
            << QJsonObject{{"date", "2024-01-02 03:04:05"}} << ArticlesPtr() << recordWith({});
        // The day does not exist in that month, so parsing fails and publish stays empty instead
        // of rolling over into the next month.
        QTest::newRow("time that does not exist")
            << QJsonObject{{"date", "20240231030405"}} << ArticlesPtr() << recordWith({});
    }
    void answerItemMergesIntoTheRecord()
    {
        QFETCH(QJsonObject, item);
        QFETCH(ArticlesPtr, stored);
        QFETCH(QVariantMap, expected);
        // The stored row is read from, never returned: the next two checks require a new, non-null
        // object even when a row is given.
        const ArticlesPtr fresh = DetailArticleLoader::mergeArticle(item, kId, stored);
        QVERIFY(fresh);
        QVERIFY(fresh != stored);
        const QVariantMap fields = fieldsOf(*fresh);
        // Keys are compared before values, so a missing or extra field fails here with the whole
        // key list.
        QCOMPARE(fields.keys(), expected.keys());
        // Each value is then checked on its own, and the message names the field and what the
        // merge gave it.
        for (const QString &field : expected.keys())
            QVERIFY2(fields.value(field) == expected.value(field),
                     qPrintable(QStringLiteral("%1 is \"%2\"").arg(field, fields.value(field).toString())));
    }

    // Only an answer with a result and no error, whose list holds an item,
    // gives the page a body; anything else offers a retry.
    void answerGivesItsFirstItem_data()
    {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("title");
        const QJsonObject two{
            {"articleDetailList", QJsonArray{QJsonObject{{"title", "第一"}}, QJsonObject{{"title", "第二"}}}}};
        // Two items are given, so the test shows that the first one is taken, not the last.
        QTest::newRow("the first of the list") << QJsonValue(two) << QString() << true << "第一";
        QTest::newRow("an error with a result") << QJsonValue(two) << QStringLiteral("网络错误") << false << "";
        // An empty but non-null error text still counts as an error, so the check is on null, not
        // on emptiness.
        QTest::newRow("an empty error text") << QJsonValue(two) << QStringLiteral("") << false << "";
        QTest::newRow("neither result nor error") << QJsonValue(QJsonValue::Undefined) << QString() << false << "";
        // An array holding the right object is not unwrapped; the result itself must be an object.
        QTest::newRow("a result that is no object") << QJsonValue(QJsonArray{two}) << QString() << false << "";
        QTest::newRow("no list") << QJsonValue(QJsonObject{{"title", "x"}}) << QString() << false << "";
        QTest::newRow("an empty list") << QJsonValue(QJsonObject{{"articleDetailList", QJsonArray()}}) << QString()
                                       << false << "";
        QTest::newRow("a list that is no array")
            << QJsonValue(QJsonObject{{"articleDetailList", QJsonObject{{"title", "x"}}}}) << QString() << false << "";
    }
    void answerGivesItsFirstItem()
    {
        QFETCH(QJsonValue, result);
        QFETCH(QString, error);
        QFETCH(bool, found);
        QFETCH(QString, title);
        // The title is read only when found is true, since item has no value otherwise.
        const std::optional<QJsonObject> item = DetailArticleLoader::detailItem(result, error);
        QCOMPARE(item.has_value(), found);
        if (found)
            QCOMPARE(item->value(QLatin1String("title")).toString(), title);
    }
};

LANYU_TEST(TestArticleMerge)
#include "tst_article_merge.moc"
