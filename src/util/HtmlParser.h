#pragma once

#include <QString>
#include <QStringList>

// Article bodies: image and video sources, and tag stripping.
class HtmlParser
{
public:
    // The non-empty "src" of every <img>, in document order; empty when there
    // are none or the text cannot be parsed.
    static QStringList parserImgSrc(const QString &html);
    // The same for <video>.
    static QStringList parserVideoSrc(const QString &html);
    // The text with every tag removed: each text from a "<" to the next ">" is
    // deleted wherever it occurs; a "<" without a ">" after it stays.
    static QString filterHtmlTag(const QString &text);

    // The non-empty values of attribute for the elements an XPath query
    // matches. The parsing is done by the HTML module (src/htmlparser, on
    // libxml2), loaded at the first call; without it there are none.
    static QStringList attributeValues(const QString &html, const char *xpath, const char *attribute);
};

// The HTML module's entry: attributeValues(), appending to *values.
#define LANYU_HTMLPARSER_ENTRY "lanyuHtmlAttributeValues"
using LanyuHtmlParserEntry = void (*)(const QString &html, const char *xpath, const char *attribute,
                                      QStringList *values);
