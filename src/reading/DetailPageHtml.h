#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The reading page's HTML: the article body inside the app's own page, with
// the theme's colours. Pure functions of their arguments (and, for the video
// rewrite, of what the video cache folder holds), so a page is the same text
// for the same article, theme and screen. Numbers are always written with a
// "." decimal point.
namespace DetailPageHtml {

// The theme as the page needs it: the theme id and the colour texts the
// theme manager gives for the page background and, at night, the body text.
struct Style
{
    QString themeId;             // "1" is the night theme
    QString backgroundColorText; // as the theme stores it: "RRGGBB", optionally "0x"-prefixed
    QString bodyTextColorText;   // read in the night theme only
    double screenWidth = 375;    // points
};

// The colour of a theme colour text as six hex digits, or the fallback when
// the text is missing or not a colour. Only such digits reach the page.
QString colorOf(const QString &themeText, const QString &fallback);

// The body's first video as the page plays it.
struct VideoSource
{
    QString address; // in the body
    QString path;    // its file in the video cache
    QUrl playFrom;   // where the page plays it from; empty: from its address
};

// The body's first video when its file (videoCacheFileName) is in the
// folder; playFrom is left for the caller, who serves the file.
std::optional<VideoSource> cachedVideo(const QString &bodyHtml, const QString &videoCacheFolder);

// The page, loaded without a base URL (an opaque origin: the web's pictures,
// no files). With a video to play from elsewhere, every occurrence of its
// address in the body becomes that place.
QString page(const QString &bodyHtml, const Style &style, const std::optional<VideoSource> &video = std::nullopt);

// The text sizes the reader can choose, in percent.
constexpr float kMinTextSize = 80;
constexpr float kNormalTextSize = 100;
constexpr float kMaxTextSize = 150;
// The size a page uses for a stored one: a size the reader cannot choose
// (0 for none chosen, or a damaged record's) reads as normal.
float textSizeOf(float stored);

// The script that sets the text size in percent (100 normal) on the body's
// text block.
QString textSizeScript(double fontSize);
// The script whose result is the page's height in CSS pixels.
QString heightScript();
// The script whose result is the document's ready state ("loading" while its
// parser has not read it all) and the page's height, as a list.
QString loadStateScript();
// The script that scrolls the page to a height (CSS pixels from its top);
// its result is where the page then stands.
QString scrollScript(double top);

// The name of a video's file in the cache: the MD5 of the whole address
// plus its extension, so that two videos never share a file; empty for an
// address without a last path component.
QString videoCacheFileName(const QString &address);
// The video cache folder of the app: tmp/videoCache.
QString videoCacheFolder();

} // namespace DetailPageHtml
