// The HTML module, liblanyu-htmlparser.so: the only code that links
// libxml2. The app loads it with the first article body it searches.
#include "util/HtmlParser.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <memory>

namespace {
// Deleters for unique_ptr, so the document, XPath context and result are each freed on every early
// return below.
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

// Appends to found without clearing it; found must point to a list, since it is dereferenced at
// once.
extern "C" Q_DECL_EXPORT void lanyuHtmlAttributeValues(const QString &html, const char *xpath, const char *attribute,
                                                       QStringList *found)
{
    QStringList &values = *found;
    // libxml2 reads bytes, so the body is passed as UTF-8 and declared as such.
    const QByteArray utf8 = html.toUtf8();
    std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!doc)
        return;
    std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return;
    std::unique_ptr<xmlXPathObject, ObjectFree> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(xpath), context.get()));
    // An expression that fails, or that gives no node set, adds nothing.
    if (!result || !result->nodesetval)
        return;
    const xmlNodeSet *nodes = result->nodesetval;
    for (int i = 0; i < nodes->nodeNr; ++i) {
        // Nodes without the attribute are skipped. xmlGetProp returns a copy, which must be freed
        // with xmlFree.
        xmlChar *value = xmlGetProp(nodes->nodeTab[i], reinterpret_cast<const xmlChar *>(attribute));
        if (!value)
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
        xmlFree(value);
        // Empty attribute values are left out.
        if (!text.isEmpty())
            values.append(text);
    }
}
