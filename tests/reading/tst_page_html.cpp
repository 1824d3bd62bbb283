/*
 * Checks the HTML that DetailPageHtml builds for the reading page, along with its helpers, which
 * are plain functions on strings and files. page wraps a body in a style block, a coloured body
 * and a positioned font block. colorOf vets the theme colour texts that feed page. cachedVideo and
 * videoCacheFileName find a first video already in a cache folder, so that page can point it at
 * another address.
 */
#include "reading/DetailPageHtml.h"
#include "support/TestRegistry.h"
#include "util/Digest.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using DetailPageHtml::Style;

// The reading page's HTML text, its colours and scripts.
class TestPageHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayPageIsHeadFontBlockBodyAndClose()
    {
        // The Style fields are theme "0", a background text, a text colour and a width of 320. The
        // font block sits 15px from the left and is 290px wide, which is 30 less than the width.
        // The day text colour comes out as #33332e, not the 0x111111 given here.
        const Style day{QStringLiteral("0"), QStringLiteral("0xf5f5f5"), QStringLiteral("0x111111"), 320};
        QCOMPARE(DetailPageHtml::page(QStringLiteral("<p>正文</p>"), day),
                 QStringLiteral("<style type='text/css'>img{width:100% !important; height:auto !important;}"
                                "video{width:100% !important; height:auto !important;}</style>"
                                "<body bgcolor=\"#f5f5f5\"'><font style='color: #33332e;display: block;position: "
                                "absolute;left: 15px;top: 5px;width: 290.000000px;height: auto;word-break: "
                                "break-all;line-height:1.529; font-size:17px'><p>正文</p></font></body>"));
    }

    void nightPageColoursTextBlocks()
    {
        // Theme "1" turns both the plain "1e1e1e" background and the 0x-prefixed text into
        // #-colours. It also sets the text colour on p, span, strong and div. The width of 375
        // minus 30 gives the 345px checked below.
        const Style night{QStringLiteral("1"), QStringLiteral("1e1e1e"), QStringLiteral("0x8a8a8a"), 375};
        const QString html = DetailPageHtml::page(QStringLiteral("<p>x</p>"), night);
        QVERIFY(
            html.startsWith(QStringLiteral("<style type='text/css'>img{width:100% !important; height:auto !important;}"
                                           "video{width:100% !important; height:auto !important;}p{color:#8a8a8a}"
                                           "span{color:#8a8a8a}strong{color:#8a8a8a}div{color:#8a8a8a}</style><body "
                                           "bgcolor=\"#1e1e1e\"'><font ")));
        QVERIFY(html.contains(QLatin1String("width: 345.000000px")));
    }

    // Theme texts are "RRGGBB" with an optional "0x"; anything else is the fallback.
    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("plain") << "1a2B3c"
                               << "1a2B3c";
        QTest::newRow("0x") << "0x1a2b3c"
                            << "1a2b3c";
        // A null text, like any text that is not exactly six hex digits after an optional 0x,
        // yields the fallback unchanged.
        QTest::newRow("missing") << QString() << "fallbk";
        QTest::newRow("short") << "0x12345"
                               << "fallbk";
        QTest::newRow("not hex") << "zzzzzz"
                                 << "fallbk";
        // Six good digits followed by further characters are still refused as a whole, so nothing
        // past the colour reaches the page.
        QTest::newRow("markup") << "123456\"><script>"
                                << "fallbk";
        QTest::newRow("colour name") << "white"
                                     << "fallbk";
    }
    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QCOMPARE(DetailPageHtml::colorOf(text, QStringLiteral("fallbk")), colour);
    }

    void fallbacksAreLightGreyAndWhite()
    {
        // An empty background and an unreadable text colour give the fallbacks checked below:
        // white text blocks on #f0f0f0.
        const Style night{QStringLiteral("1"), QString(), QStringLiteral("bad"), 375};
        const QString html = DetailPageHtml::page(QString(), night);
        QVERIFY(html.contains(QLatin1String("p{color:#ffffff}")));
        QVERIFY(html.contains(QLatin1String("bgcolor=\"#f0f0f0\"")));
    }

    void numbersKeepTheirPointInAnyLocale()
    {
        const QLocale saved;
        // German formats numbers with a decimal comma. Both Qt's default and C's LC_NUMERIC are
        // switched, so either way of formatting would show the comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const char *const c = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        const QString html = DetailPageHtml::page(QString(), Style{QStringLiteral("0"), {}, {}, 414.5});
        const QString script = DetailPageHtml::textSizeScript(120);
        // Both locales are restored before any check, so a failing QVERIFY cannot leave them
        // changed for later cases.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(saved);
        Q_UNUSED(c);
        QVERIFY(html.contains(QLatin1String("width: 384.500000px")));
        QVERIFY(script.contains(QLatin1String("'120.000000%'")));
        // 20.4px is the page's 17px font size taken at 120%.
        QVERIFY(script.contains(QLatin1String("'20.400000px'")));
    }

    // The first video, once its file is in the cache, plays from where the
    // page is given: every occurrence of its address, and no other video.
    void cachedFirstVideoPlaysFromItsFile()
    {
        QTemporaryDir cache;
        const QString first = QStringLiteral("http://127.0.0.1:9/media/harbour.webm");
        const QString second = QStringLiteral("http://127.0.0.1:9/media/other.webm");
        // The file is named by videoCacheFileName itself, and an empty file is enough for
        // cachedVideo to find it.
        QFile file(QDir(cache.path()).filePath(DetailPageHtml::videoCacheFileName(first)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString body = QStringLiteral("<video src=\"%1\"></video><a href=\"%1\">x</a><video src=\"%2\"></video>")
                                 .arg(first, second);
        const Style day{QStringLiteral("0"), {}, {}, 375};

        std::optional<DetailPageHtml::VideoSource> video = DetailPageHtml::cachedVideo(body, cache.path());
        QVERIFY(video);
        QCOMPARE(video->address, first);
        QCOMPARE(video->path, file.fileName());
        video->playFrom = QUrl(QStringLiteral("lanyu-page:/file-token"));
        const QString html = DetailPageHtml::page(body, day, video);
        // The count is two: the first video's src and the link to that same address. The second
        // video keeps its own address.
        QCOMPARE(html.count(QLatin1String("lanyu-page:/file-token")), 2);
        QVERIFY(!html.contains(first));
        QVERIFY(html.contains(second));

        // Not cached: no video to play from elsewhere.
        QVERIFY(QFile::remove(file.fileName()));
        QVERIFY(!DetailPageHtml::cachedVideo(body, cache.path()));
        QVERIFY(!DetailPageHtml::cachedVideo(body, QString()));
    }

    void videoFileNamesAreTheWholeAddressesDigest_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        const QString a = QStringLiteral("http://h/a/clip.mp4");
        // The name is the MD5 of the whole address plus the extension of its last path component,
        // so this one ends in ".mp4".
        QTest::newRow("extension kept") << a << createMD5ByString(a) + QStringLiteral(".mp4");
        const QString q = QStringLiteral("http://h/a/clip.mp4?v=2");
        // The query goes into the digest but not into the extension.
        QTest::newRow("query counts") << q << createMD5ByString(q) + QStringLiteral(".mp4");
        const QString odd = QStringLiteral("http://h/a/clip.m/../x");
        // The last component here is "x", which has no extension, so the name is the bare digest.
        QTest::newRow("no plain extension") << odd << createMD5ByString(odd);
        // An address ending in a slash, or an empty one, gets no file name at all.
        QTest::newRow("no last component") << QStringLiteral("http://h/a/") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void videoFileNamesAreTheWholeAddressesDigest()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(DetailPageHtml::videoCacheFileName(address), expected);
    }

    void twoVideosWithTheSameLastComponentNeverShareAFile()
    {
        QTemporaryDir cache;
        const QString one = QStringLiteral("http://127.0.0.1:9/a/clip.webm");
        const QString two = QStringLiteral("http://127.0.0.1:9/b/clip.webm");
        QFile file(QDir(cache.path()).filePath(DetailPageHtml::videoCacheFileName(one)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(DetailPageHtml::cachedVideo(QStringLiteral("<video src=\"%1\"></video>").arg(one), cache.path()));
        // Both addresses end in "clip.webm", but the whole addresses digest differently, so the
        // second finds no file.
        QVERIFY(!DetailPageHtml::cachedVideo(QStringLiteral("<video src=\"%1\"></video>").arg(two), cache.path()));
    }
};

LANYU_TEST(TestPageHtml)
#include "tst_page_html.moc"
