#include "platform/widgets/Label.h"
#include "support/BuildPaths.h"
#include "support/FileOpenWatch.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The app's label shows markup as it is and reads no file the markup names;
// our own markup still shows as rich text when asked for.
class TestLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markupShowsAsItIs()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(writeProbePicture(picture));
        FileOpenWatch watch(picture);
        QVERIFY(watch.isValid());

        const QString markup = QStringLiteral("<img src=\"%1\"><b>澜屿</b>").arg(picture);
        Label byText(markup);
        Label bySetter;
        bySetter.setText(markup);
        for (Label *label : {&byText, &bySetter}) {
            label->adjustSize();
            const QImage shown = label->grab().toImage();
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), markup);
            // The markup's characters are drawn: far wider than the two words.
            QVERIFY(label->sizeHint().width() > label->fontMetrics().horizontalAdvance(markup) / 2);
            QVERIFY(!shown.isNull());
        }
        QVERIFY(!watch.opened());

        // Our own markup, asked for as rich text, is drawn as such.
        Label rich;
        rich.setTextFormat(Qt::RichText);
        rich.setText(QStringLiteral("<b>澜屿</b>"));
        QVERIFY(rich.sizeHint().width() < rich.fontMetrics().horizontalAdvance(QStringLiteral("<b>澜屿</b>")));
    }

    // A text that does not fit ends in "…" as on a phone: a line at the
    // label's right edge, a wrapped text on the last whole line that fits.
    void textThatDoesNotFitEndsInAnEllipsis_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("lines"); // the label's height, in lines of its font
        QTest::addColumn<bool>("truncates");
        QTest::addColumn<int>("linesShown"); // 0: the text as it is
        QTest::newRow("one line") << false << 1 << true << 1;
        QTest::newRow("two lines of five") << true << 2 << true << 2;
        QTest::newRow("less than a line") << true << 0 << true << 1;
        QTest::newRow("all five lines") << true << 6 << true << 0;
        QTest::newRow("cut, when asked") << true << 2 << false << 0;
    }
    void textThatDoesNotFitEndsInAnEllipsis()
    {
        QFETCH(bool, wrap);
        QFETCH(int, lines);
        QFETCH(bool, truncates);
        QFETCH(int, linesShown);
        const QString text = QStringLiteral("澜屿晨报，一份城市的报纸。").repeated(5);
        Label label(text);
        label.setWordWrap(wrap);
        label.setTruncatesTail(truncates);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QFontMetrics metrics(label.font());
        // Five lines of the text at this width.
        const int width = metrics.horizontalAdvance(text) / 5 + metrics.horizontalAdvance(QStringLiteral("澜"));
        // Lines as drawn, in the font that draws the characters.
        const QString oneAPerLine = QStringList(qMax(lines, 1), QStringLiteral("澜")).join(QLatin1Char('\n'));
        const int height =
            int(std::ceil(QFontMetricsF(label.font()).boundingRect(QRectF(0, 0, 1000, 1000), 0, oneAPerLine).height()));
        label.resize(width, lines == 0 ? height / 2 : height + 1);
        QCOMPARE(label.text(), text);
        if (linesShown == 0) {
            QCOMPARE(label.shownText(), text);
            QVERIFY(!label.isTruncated());
            return;
        }
        QVERIFY(label.isTruncated());
        const QStringList shown = label.shownText().split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), linesShown);
        QVERIFY(shown.last().endsWith(QStringLiteral("…")));
        for (const QString &line : shown)
            QVERIFY(metrics.horizontalAdvance(line) <= label.width());
        QVERIFY(label.rect().contains(label.textRect()));
        QVERIFY(!label.grab().isNull());
    }

    // Every label of the app is one of ours: a QLabel made anywhere else
    // would guess rich text from whatever the server sends.
    void noOtherLabelsInTheApp()
    {
        static const QRegularExpression made(QStringLiteral(R"(\bnew\s+QLabel\b|\bpublic\s+QLabel\b|:\s*QLabel\s*\()"
                                                            R"(|\bQLabel\s+\w+\s*[({;=])"));
        QStringList found;
        QDirIterator files(lanyu::test::paths::sourceDir() + QStringLiteral("/src"),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(QLatin1String("/platform/widgets/Label.h")) ||
                path.endsWith(QLatin1String("/platform/widgets/Label.cpp")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++read;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (made.match(lines.at(i)).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines.at(i).trimmed());
            }
        }
        QVERIFY(read > 100);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("use Label:\n") + found.join(QLatin1Char('\n'))));
    }
};

LANYU_TEST(TestLabel)
#include "tst_label.moc"
