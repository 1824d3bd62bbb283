#include "util/HtmlParser.h"

#include "platform/core/LibraryModule.h"

namespace {

LibraryModule &htmlModule()
{
    static LibraryModule module(LANYU_HTMLPARSER_MODULE_FILE, LANYU_HTMLPARSER_ENTRY,
                                "article bodies cannot be searched for pictures and videos");
    return module;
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
    return attributeValues(html, "//img", "src");
}

QStringList HtmlParser::parserVideoSrc(const QString &html)
{
    return attributeValues(html, "//video", "src");
}

QString HtmlParser::filterHtmlTag(const QString &text)
{
    QString result = text;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), at);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        // Every occurrence of this tag goes, also where it comes again later.
        result.remove(text.mid(open, close - open + 1));
        at = close;
    }
    return result;
}
