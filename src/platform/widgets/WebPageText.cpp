#include "platform/widgets/WebPageText.h"

namespace WebPageText {

namespace {

void appendEscape(QString &out, char16_t unit)
{
    out += QStringLiteral("\\u%1").arg(uint(unit), 4, 16, QLatin1Char('0'));
}

} // namespace

QString stringLiteral(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += QLatin1Char('"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'"':
            out += QLatin1String("\\\"");
            continue;
        case u'\\':
            out += QLatin1String("\\\\");
            continue;
        case u'\n':
            out += QLatin1String("\\n");
            continue;
        case u'\r':
            out += QLatin1String("\\r");
            continue;
        default:
            break;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (unit < 0x20 || unit == u'\u2028' || unit == u'\u2029' || QChar::isSurrogate(unit)) {
            // Characters a literal cannot hold as they are, and a lone half of
            // a pair, which UTF-8 could not carry.
            appendEscape(out, unit);
        } else {
            out += text[i];
        }
    }
    out += QLatin1Char('"');
    return out;
}

QStringView leadingDoctype(QStringView html)
{
    qsizetype at = 0;
    for (;;) {
        while (at < html.size() && (html[at].isSpace() || html[at] == QChar::ByteOrderMark))
            ++at;
        const QStringView rest = html.mid(at);
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype end = rest.indexOf(QLatin1String("-->"), 4);
            if (end < 0)
                return {};
            at += end + 3;
            continue;
        }
        if (!rest.startsWith(QLatin1String("<!doctype"), Qt::CaseInsensitive))
            return {};
        const qsizetype close = rest.indexOf(QLatin1Char('>'));
        return close < 0 ? QStringView() : rest.first(close + 1);
    }
}

QByteArray document(QStringView html, const QUrl &scriptUrl)
{
    // The address is the app's own and percent-encoded: no quote in it.
    QByteArray stub = leadingDoctype(html).toUtf8();
    stub += "<script src=\"";
    stub += scriptUrl.toEncoded();
    stub += "\"></script>";
    return stub;
}

QByteArray writerScript(QStringView html)
{
    // The parser takes what the script writes at once, right after the
    // script's element, which then goes: the document holds what the text
    // makes of it and nothing else.
    QByteArray script("\xEF\xBB\xBF(function(s,d){d.write(");
    script += stringLiteral(html).toUtf8();
    script += ");if(s&&s.parentNode)s.parentNode.removeChild(s);})(document.currentScript,document);";
    return script;
}

} // namespace WebPageText
