#include "platform/widgets/Label.h"
#include "support/BuildPaths.h"
#include "support/FileOpenWatch.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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
