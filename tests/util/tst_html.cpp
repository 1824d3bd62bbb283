/*
 * Checks HtmlParser's source extraction and tag stripping with Qt Test private slots registered
 * through LANYU_TEST. sources feeds one mixed document to both extractors. noSources and
 * filterTags are data-driven: each _data slot adds columns and rows, and its paired slot fetches
 * them by column name.
 */
#include "support/TestRegistry.h"
#include "util/HtmlParser.h"

#include <QTest>

class TestHtml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sources()
    {
        // The body holds an img with no src and one with an empty single-quoted src. It also holds
        // an uppercase IMG SRC whose URL carries an &amp; entity, a video with its own src, a
        // video whose source sits only in a child source element, and an img after unclosed tags.
        const QString body = QString::fromUtf8(
            "<html><body><p>澜屿港<img src=\"http://127.0.0.1/a.jpg\"/></p>"
            "<div><img alt=\"无图\"><img src=''><IMG SRC=\"http://127.0.0.1/c%20d.png?x=1&amp;y=2\"></div>"
            "<video src=\"http://127.0.0.1/v.mp4\" controls></video><video><source src=\"x.mp4\"></video>"
            "<p>unclosed <b>tag <img src=\"http://127.0.0.1/late.jpg\"></body></html>");
        // Only non-empty sources come back, in document order. The entity is decoded to & while
        // %20 stays encoded, and the img after the unclosed b is still found.
        QCOMPARE(
            HtmlParser::parserImgSrc(body),
            QStringList({"http://127.0.0.1/a.jpg", "http://127.0.0.1/c%20d.png?x=1&y=2", "http://127.0.0.1/late.jpg"}));
        // The child source element's x.mp4 is not reported; only a video's own src counts.
        QCOMPARE(HtmlParser::parserVideoSrc(body), QStringList{"http://127.0.0.1/v.mp4"});
    }

    void noSources_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain text") << "只有文字";
        QTest::newRow("garbage") << "<<<>>>&&;<img";
        QTest::newRow("no src") << "<img><img src=\"\">";
    }
    void noSources()
    {
        QFETCH(QString, html);
        QVERIFY(HtmlParser::parserImgSrc(html).isEmpty());
        QVERIFY(HtmlParser::parserVideoSrc(html).isEmpty());
    }

    void filterTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("paragraph with bold") << "<p>今天<b>澜屿</b>晴</p>"
                                             << "今天澜屿晴";
        QTest::newRow("no tags") << "a > b, 1 + 1"
                                 << "a > b, 1 + 1";
        QTest::newRow("repeated tag") << "<br>一<br>二<br>"
                                      << "一二";
        QTest::newRow("attributes") << "<a href=\"x\">链接</a>"
                                    << "链接";
        // A < with no later > opens no tag, so the text is kept whole.
        QTest::newRow("open without close") << "a <b and c"
                                            << "a <b and c";
        QTest::newRow("tag then lone open") << "<i>x</i> 3 < 4"
                                            << "x 3 < 4";
        // QCOMPARE treats null and empty QStrings as equal, so this row only requires an empty
        // result.
        QTest::newRow("null") << QString() << QString();
        // A "<" inside a tag: each tag is cut where it stands, in one pass
        // (removing each tag's text everywhere as it is met would leave " <ax").
        QTest::newRow("tag inside a tag") << "<b> <a<b>x"
                                          << " x";
        QTest::newRow("lone closes stay") << "> a <i>b</i> >"
                                          << "> a b >";

        // An article body of 2 MB (in UTF-8), as a large 1023 answer brings:
        // many tags, most of them distinct.
        QString body;
        QString plain;
        // Paragraphs are appended until their UTF-8 sizes sum to at least 2 MiB. Because id and
        // src carry n, each paragraph's tags differ. plain collects what stripping must leave: the
        // text, the bold word and the newline.
        for (qsizetype n = 0, bytes = 0; bytes < 2 * 1024 * 1024; ++n) {
            const QString text =
                QStringLiteral("第%1段：澜屿港今日迎来新航线，市民可通过官方渠道了解最新进展。").arg(n);
            const QString paragraph =
                QStringLiteral("<p id='p%1' class=\"para\">%2<b>要闻</b><img src=\"http://127.0.0.1/%1.jpg\"/></p>\n")
                    .arg(n)
                    .arg(text);
            body += paragraph;
            bytes += paragraph.toUtf8().size();
            plain += text + QStringLiteral("要闻\n");
        }
        QTest::newRow("2 MB body") << body << plain;
    }
    void filterTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(HtmlParser::filterHtmlTag(text), stripped);
    }
};

LANYU_TEST(TestHtml)
#include "tst_html.moc"
