#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

// A page given as text, as WebView hands it to the engine. The engine takes
// a page's text only inside an address, which it refuses past about 2 MB
// (far less for Chinese text, which the address spells out byte by byte),
// so the text goes as a small document with the page's base URL whose one
// script, fetched from the app, writes the text into it. The document keeps
// the base URL's address and origin, so relative links and pictures, the
// script bridge and the URL cache see the page as they would the text
// itself; the parser meets the text as if it stood in the document.
namespace WebPageText {

// The scheme whose addresses the app answers with the writing scripts.
inline constexpr char kScheme[] = "lanyu-page";

// The small document: the text's doctype, if it has one (standards or quirks
// mode follow the text), then the script from `scriptUrl`.
QByteArray document(QStringView html, const QUrl &scriptUrl);
// The script that writes `html` into the document at its place, then takes
// itself out of it; UTF-8 with a byte order mark, whatever the document's
// encoding.
QByteArray writerScript(QStringView html);
// `text` as a script's string literal in double quotes.
QString stringLiteral(QStringView text);
// The text's doctype ("<!DOCTYPE html>"), when it comes before any tag,
// after white space and comments; else empty.
QStringView leadingDoctype(QStringView html);

} // namespace WebPageText
