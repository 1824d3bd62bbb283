#include "util/HtmlParser.h"

#include "platform/core/LibraryModule.h"

namespace {

LibraryModule &htmlModule()
{
    static LibraryModule module(LANYU_HTMLPARSER_MODULE_FILE, LANYU_HTMLPARSER_ENTRY,
                                "article bodies cannot be searched for pictures and videos");
    return module;
}

// Only a start tag makes an element: a body without one of the element
// (most have no video) need not be parsed, the most of the work of opening
// a long one.
bool holdsStartTag(const QString &html, QLatin1String tag)
{
    return html.contains(tag, Qt::CaseInsensitive);
}

} // namespace

QStringList HtmlParser::attributeValues(const QString &html, const char *xpath, const char *attribute)
{
    QStringList values;
    if (html.isEmpty())
        return values;
    if (const auto entry = htmlModule().entry<LanyuHtmlParserEntry>())
        entry(html, xpath, attribute, &values);
    return values;
}

QStringList HtmlParser::parserImgSrc(const QString &html)
{
    return holdsStartTag(html, QLatin1String("<img")) ? attributeValues(html, "//img", "src") : QStringList();
}

QStringList HtmlParser::parserVideoSrc(const QString &html)
{
    return holdsStartTag(html, QLatin1String("<video")) ? attributeValues(html, "//video", "src") : QStringList();
}

QString HtmlParser::filterHtmlTag(const QString &text)
{
    // One pass, each tag cut where it stands. A "<" with a ">" after it
    // either opens a tag or lies inside one, so every place where a tag's
    // text occurs is inside some tag: cutting the tags cuts every
    // occurrence, in time linear in the text.
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    const QStringView whole(text);
    qsizetype at = 0;
    while (at < whole.size()) {
        const qsizetype open = whole.indexOf(QLatin1Char('<'), at);
        if (open < 0)
            break;
        const qsizetype close = whole.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        result += whole.mid(at, open - at);
        at = close + 1;
    }
    result += whole.mid(at);
    return result;
}
