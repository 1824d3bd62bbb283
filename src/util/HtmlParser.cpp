#include "util/HtmlParser.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <memory>

namespace {
struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct ContextFree
{
    void operator()(xmlXPathContext *context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree
{
    void operator()(xmlXPathObject *object) const { xmlXPathFreeObject(object); }
};
} // namespace

QStringList HtmlParser::attributeValues(const QString &html, const char *xpath, const char *attribute)
{
    QStringList values;
    if (html.isEmpty())
        return values;
    const QByteArray utf8 = html.toUtf8();
    std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!doc)
        return values;
    std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return values;
    std::unique_ptr<xmlXPathObject, ObjectFree> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(xpath), context.get()));
    if (!result || !result->nodesetval)
        return values;
    const xmlNodeSet *nodes = result->nodesetval;
    for (int i = 0; i < nodes->nodeNr; ++i) {
        xmlChar *value = xmlGetProp(nodes->nodeTab[i], reinterpret_cast<const xmlChar *>(attribute));
        if (!value)
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
        xmlFree(value);
        if (!text.isEmpty())
            values.append(text);
    }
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
