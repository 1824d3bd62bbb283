/*
 * Pins down what each JsonFields reader makes of missing fields, null, numbers written as text,
 * fractions, booleans, out-of-range numbers, arrays, objects and nested paths. row wraps a value
 * as field x of an object, while nestedRow takes a whole document and key path. field walks that
 * path the way the app reads nested fields. numbers checks five numeric readers per row, flagTexts
 * checks flag on bare text, and texts checks all six text readers at once through shown.
 */
#include "support/TestRegistry.h"
#include "util/JsonFields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <iterator>
#include <utility>

namespace {
const QString none; // the "no text" answer
// Unlike none, this is a non-null empty string. QString's == counts the two as equal, so texts
// compares them through shown.
const QString empty = QLatin1String("");

// The text readers, in the order of the expected texts of a row.
const std::pair<const char *, QString (*)(const QJsonValue &)> textReaders[] = {
    {"text", JsonFields::text},
    {"nullSafeText", JsonFields::nullSafeText},
    {"numberText", JsonFields::numberText},
    {"scalarText", JsonFields::scalarText},
    {"presentText", JsonFields::presentText},
    {"idText", JsonFields::idText},
};

// The field at the path of a document, read the way the app reads nested
// fields.
QJsonValue field(const QByteArray &json, const QStringList &path)
{
    // Malformed JSON gives an empty object, and indexing a value that is not an object yields
    // undefined. A path through null or a number therefore ends like a missing key.
    QJsonValue value = QJsonDocument::fromJson(json).object();
    for (const QString &key : path)
        value = value[key];
    return value;
}

// Null and empty texts told apart.
QString shown(const QString &text)
{
    return text.isNull() ? QStringLiteral("(no text)") : QLatin1Char('"') + text + QLatin1Char('"');
}

void addInputColumns()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("path");
}

// A row whose field "x" holds the JSON value; a null value leaves it out.
QTestData &row(const char *name, const QByteArray &value)
{
    // For example, row("fraction", "3.7") gives {"x":3.7} with path {"x"}. A default-constructed
    // value gives {}, so x is absent, which differs from the JSON null row.
    return QTest::newRow(name) << (value.isNull() ? QByteArray("{}") : "{\"x\":" + value + "}") << QStringList{"x"};
}
QTestData &nestedRow(const char *name, const QByteArray &json, const QStringList &path)
{
    return QTest::newRow(name) << json << path;
}
} // namespace

// What each reader makes of the server's awkward values.
class TestJsonFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numbers_data()
    {
        addInputColumns();
        QTest::addColumn<qint64>("number");
        QTest::addColumn<qint64>("integerValue");
        QTest::addColumn<QString>("int32Text");
        QTest::addColumn<bool>("flag");
        // wholeNumber: -1 stands for none.
        QTest::addColumn<qint64>("wholeNumber");
        row("missing", {}) << 0LL << 0LL << "0" << false << -1LL;
        row("null", "null") << 0LL << 0LL << "0" << false << -1LL;
        row("whole number", "12") << 12LL << 12LL << "12" << true << 12LL;
        row("whole number written with a fraction", "12.0") << 12LL << 12LL << "12" << true << 12LL;
        row("zero", "0") << 0LL << 0LL << "0" << false << 0LL;
        // A fraction splits the readers: number rounds 3.7 to 4 and -3.7 to -4, integerValue
        // truncates to 3 and -3, and wholeNumber refuses it.
        row("fraction", "3.7") << 4LL << 3LL << "4" << true << -1LL;
        row("negative fraction", "-3.7") << -4LL << -3LL << "-4" << true << -1LL;
        row("fraction below 1", "0.4") << 0LL << 0LL << "0" << true << -1LL;
        row("number as text", "\"12\"") << 12LL << 12LL << "12" << true << 12LL;
        row("number as text with blanks", "\" 12 \"") << 12LL << 12LL << "12" << true << 12LL;
        row("negative as text", "\"-3\"") << -3LL << -3LL << "-3" << true << -3LL;
        // As text, a fraction or trailing letters make number give 0, while integerValue keeps the
        // leading digits: 3 from "3.7" and 12 from "12abc".
        row("fraction as text", "\"3.7\"") << 0LL << 3LL << "0" << true << -1LL;
        row("text after digits", "\"12abc\"") << 0LL << 12LL << "0" << true << -1LL;
        row("wide digits", "\"１２\"") << 0LL << 0LL << "0" << false << -1LL;
        row("plain text", "\"abc\"") << 0LL << 0LL << "0" << false << -1LL;
        row("true", "true") << 1LL << 1LL << "1" << true << -1LL;
        row("false", "false") << 0LL << 0LL << "0" << false << -1LL;
        // int32Text keeps the low 32 bits: 99999999999 − 23 × 4294967296 = 1215752191. The largest
        // 64-bit value's low 32 bits are all ones, which read as -1.
        row("beyond 32 bits", "99999999999") << 99999999999LL << 99999999999LL << "1215752191" << true << 99999999999LL;
        row("largest 64-bit as text", "\"9223372036854775807\"")
            << 9223372036854775807LL << 9223372036854775807LL << "-1" << true << 9223372036854775807LL;
        // Out of 64-bit range, number gives 0 while integerValue answers with the row's fixed
        // bound, sign kept. The same size written as text gives 0 for both.
        row("beyond 64 bits", "1e30") << 0LL << 9200000000000000000LL << "0" << true << -1LL;
        row("beyond 64 bits, negative", "-1e30") << 0LL << -9200000000000000000LL << "0" << true << -1LL;
        row("beyond 64 bits as text", "\"99999999999999999999\"") << 0LL << 0LL << "0" << true << -1LL;
        row("array", "[1]") << 0LL << 0LL << "0" << false << -1LL;
        row("object", "{\"x\":1}") << 0LL << 0LL << "0" << false << -1LL;
        nestedRow("nested", R"({"a":{"x":"7"}})", {"a", "x"}) << 7LL << 7LL << "7" << true << 7LL;
        nestedRow("nested under null", R"({"a":null})", {"a", "x"}) << 0LL << 0LL << "0" << false << -1LL;
        nestedRow("nested under a number", R"({"a":5})", {"a", "x"}) << 0LL << 0LL << "0" << false << -1LL;
    }
    void numbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, path);
        const QJsonValue value = field(json, path);
        QTEST(JsonFields::number(value), "number");
        QTEST(JsonFields::integerValue(value), "integerValue");
        QTEST(JsonFields::int32Text(value), "int32Text");
        QTEST(JsonFields::flag(value), "flag");
        // No row expects a real -1 from wholeNumber, so the sentinel cannot mask one.
        QTEST(JsonFields::wholeNumber(value).value_or(-1), "wholeNumber");
    }

    // A flag written as text, read as the phone platform reads one.
    void flagTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        // Leading digits of a nonzero integer count as true, with a sign, leading tabs or an
        // ideographic space allowed; so do texts starting with Y, y or T. A newline before the
        // digit, a doubled sign, fullwidth digits, "0.5", "-0" and blanks give false.
        const std::pair<const char *, bool> rows[] = {
            {"Y", true},       {"yes", true},   {"T", true},    {"true", true}, {"1", true},
            {"9", true},       {"007", true},   {" +1", true},  {"-5", true},   {"\t\t1", true},
            {"\u3000y", true}, {"12abc", true}, {"0.5", false}, {"0", false},   {"000", false},
            {"-0", false},     {"", false},     {"  ", false},  {"N", false},   {"no", false},
            {"false", false},  {"+-1", false},  {"\n1", false}, {"是", false},  {"１", false},
        };
        for (const auto &[text, flag] : rows)
            QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(QString::fromUtf8(text))))
                << QString::fromUtf8(text) << flag;
    }
    void flagTexts()
    {
        QFETCH(QString, text);
        QTEST(JsonFields::flag(QJsonValue(text)), "flag");
    }

    void texts_data()
    {
        addInputColumns();
        QTest::addColumn<QStringList>("expected"); // one per text reader
        const auto same = [](const QString &text) { return QStringList(std::size(textReaders), text); };
        row("missing", {}) << same(none);
        // Null splits the readers: nullSafeText, numberText and presentText give an empty text,
        // and the other three give none.
        row("null", "null") << QStringList{none, empty, empty, none, empty, none};
        row("text", "\"abc\"") << same("abc");
        row("empty text", "\"\"") << same(empty);
        row("number as text", "\"12\"") << same("12");
        row("whole number", "12") << QStringList{none, none, "12", "12", "12", "12"};
        // numberText writes 3.7 as "0", while scalarText and presentText keep "3.7". text and
        // nullSafeText read only JSON strings.
        row("fraction", "3.7") << QStringList{none, none, "0", "3.7", "3.7", "3.7"};
        row("true", "true") << QStringList{none, none, none, "true", "true", "1"};
        row("false", "false") << QStringList{none, none, none, "false", "false", "0"};
        // Of all the readers, only presentText answers an array or object, and it answers with an
        // empty text.
        row("array", "[1]") << QStringList{none, none, none, none, empty, none};
        row("object", "{\"x\":1}") << QStringList{none, none, none, none, empty, none};
        nestedRow("nested", R"({"header":{"sessionId":42}})", {"header", "sessionId"})
            << QStringList{none, none, "42", "42", "42", "42"};
        nestedRow("nested, level missing", "{}", {"header", "sessionId"}) << same(none);
    }
    void texts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, path);
        QFETCH(QStringList, expected);
        // A row with the wrong count fails here, before the loop could index textReaders past its
        // end.
        QCOMPARE(expected.size(), qsizetype(std::size(textReaders)));
        const QJsonValue value = field(json, path);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const auto &[name, read] = textReaders[i];
            // Comparing through shown makes null and empty differ, and the message names the
            // reader that failed along with both texts.
            QVERIFY2(shown(read(value)) == shown(expected.at(i)),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(QLatin1String(name), shown(read(value)), shown(expected.at(i)))));
        }
    }
};

LANYU_TEST(TestJsonFields)
#include "tst_json_fields.moc"
