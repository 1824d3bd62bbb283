#include "reading/DetailPageHtml.h"

#include "platform/core/Sandbox.h"
#include "util/Digest.h"
#include "util/HtmlParser.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace DetailPageHtml {

namespace {

constexpr double kBaseFontPixels = 17.0;

// Pictures and videos take the text column's width, whatever their own size.
constexpr auto kColumnWideMedia = "img{width:100% !important; height:auto !important;}"
                                  "video{width:100% !important; height:auto !important;}";

// Chosen to match the page's native title block: dark grey text, 15 points
// from the screen's edges.
QString fontBlock(double screenWidth)
{
    return QString::asprintf("'><font style='color: #33332e;display: block;position: absolute;left: 15px;top: 5px;"
                             "width: %fpx;height: auto;word-break: break-all;line-height:1.529; font-size:17px'>",
                             screenWidth - 30);
}

QString heightExpression()
{
    // The text block is positioned absolutely, so the body's own scroll
    // height leaves it out: the block's bottom counts too. A document without
    // a body yet (still loading) measures what it has.
    return QStringLiteral("(function(){var f=document.getElementsByTagName('font')[0];"
                          "var b=f?f.getBoundingClientRect().bottom+window.scrollY:0;"
                          "var d=document.body||document.documentElement;"
                          "return Math.max(d?d.scrollHeight:0,Math.ceil(b));})()");
}

} // namespace

QString colorOf(const QString &themeText, const QString &fallback)
{
    static const QRegularExpression sixHexDigits(QStringLiteral("^(?:0[xX]|#)?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = sixHexDigits.match(themeText.trimmed());
    return match.hasMatch() ? match.captured(1) : fallback;
}

std::optional<VideoSource> cachedVideo(const QString &bodyHtml, const QString &videoCacheFolder)
{
    if (videoCacheFolder.isEmpty())
        return std::nullopt;
    const QStringList videos = HtmlParser::parserVideoSrc(bodyHtml);
    if (videos.isEmpty())
        return std::nullopt;
    const QString fileName = videoCacheFileName(videos.first());
    const QString path = QDir(videoCacheFolder).filePath(fileName);
    if (fileName.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return VideoSource{videos.first(), path, QUrl()};
}

QString page(const QString &bodyHtml, const Style &style, const std::optional<VideoSource> &video)
{
    QString body = bodyHtml;
    if (video && !video->address.isEmpty() && !video->playFrom.isEmpty())
        body.replace(video->address, video->playFrom.toString(QUrl::FullyEncoded));

    const QString background = colorOf(style.backgroundColorText, QStringLiteral("f0f0f0"));
    QString head;
    if (style.themeId.toInt() == 1) {
        const QString text = colorOf(style.bodyTextColorText, QStringLiteral("ffffff"));
        head = QStringLiteral("<style type='text/css'>%1p{color:#%2}span{color:#%2}strong{color:#%2}div{color:#%2}"
                              "</style><body bgcolor=")
                   .arg(QLatin1String(kColumnWideMedia), text);
    } else {
        head = QStringLiteral("<style type='text/css'>%1</style><body bgcolor=").arg(QLatin1String(kColumnWideMedia));
    }
    head += QStringLiteral("\"#%1\"").arg(background);
    return head + fontBlock(style.screenWidth) + body + QStringLiteral("</font></body>");
}

float textSizeOf(float stored)
{
    // Written so that NaN fails the test too.
    return stored >= kMinTextSize && stored <= kMaxTextSize ? stored : kNormalTextSize;
}

QString textSizeScript(double fontSize)
{
    // The engine ignores the text-size-adjust property, so the text block's
    // own size carries the percentage too (pictures keep their width). The
    // script may meet a document that is still loading, or another one: it
    // touches only what is there.
    return QString::asprintf("(function(){var b=document.body;if(b)b.style.webkitTextSizeAdjust='%f%%';"
                             "var f=document.getElementsByTagName('font')[0];"
                             "if(f)f.style.fontSize='%fpx';})();",
                             fontSize, kBaseFontPixels * fontSize / 100.0);
}

QString heightScript()
{
    return heightExpression() + QLatin1Char(';');
}

QString loadStateScript()
{
    return QStringLiteral("[document.readyState,%1];").arg(heightExpression());
}

QString scrollScript(double top)
{
    return QStringLiteral("window.scrollTo(0,%1);window.scrollY;").arg(qint64(std::llround(top)));
}

QString videoCacheFileName(const QString &address)
{
    const QUrl url(address);
    if (address.isEmpty() || url.fileName().isEmpty())
        return {};
    // Only a plain extension is kept: the name never leaves the folder.
    static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(url.fileName()).suffix();
    const QString digest = createMD5ByString(address);
    return plainSuffix.match(suffix).hasMatch() ? digest + QLatin1Char('.') + suffix : digest;
}

QString videoCacheFolder()
{
    return QDir(Sandbox::temporaryDirectory()).filePath(QStringLiteral("videoCache"));
}

} // namespace DetailPageHtml
