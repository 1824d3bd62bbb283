#pragma once

#include "platform/core/Dispatch.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ScrollView;
class WebView;

// The article's body on the reading page: a web view in the page's scroll
// view, taken from DetailWebViewPool and given back to it when this goes.
//
// The page scrolls as one (title block, body, area below), its content as
// tall as the body; the web view shows at most kBodyScreens screens of it. A
// longer body scrolls inside the view in step with the page, so the engine's
// memory does not grow with the body's height.
//
// A load is bounded: the engine lays out a body in a renderer process that
// nothing stops short of ending it, and its HTML parser's time grows with the
// square of the body's nesting depth (30,000 nested blocks take seconds,
// 100,000 nearly a minute, 300,000 many minutes). The bound is the parser's
// alone: a document once parsed is measured as it stands, and measured again
// as its pictures arrive and when its load finishes, however late they come.
//
// The page holds it so that it goes before the page's view: the web view,
// a child of that view, must be parked first.
class DetailBodyView : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBodyScreens = 4;
    // Seconds a load may take, from the page handed to the engine to its
    // height first measured.
    static constexpr double kLoadBound = 20;
    static double loadBound();
    // For tests of very large bodies on a loaded machine; 0: kLoadBound.
    static void setLoadBound(double seconds);

    // The web view goes in the scroll view's content at `y`, one point high
    // until the body is measured.
    DetailBodyView(ScrollView *scrollview, int y);
    ~DetailBodyView() override;

    // Null once its window deleted it.
    WebView *webView() const { return m_webView.data(); }

    // Loads the page built from the body's HTML in the theme's colours. A
    // load not measured within loadBound() ends in stalled().
    void load(const QString &html);
    // The text-size script, then the height script, whose answer (the
    // body's height in points) goes to `measured`.
    void measure(float textSize, const std::function<void(double height)> &measured);
    // Measures the load under way as measure() does. Its first height ends
    // the load's bound and comes with `first`; later ones (pictures arrived,
    // the load finished) without. An earlier load's heights are dropped.
    void measureLoad(float textSize, const std::function<void(double height, bool first)> &measured);
    // The load ended without a measure (it failed): it is bounded no more.
    void loadEnded();

    // The body's top in the scroll view's content.
    double top() const { return m_top; }
    void setTop(double top) { m_top = top; }
    // The body's measured height; the web view takes as much of it as it shows.
    void setBodyHeight(double height);
    // Moves the part of the body the web view shows with the page's scroll:
    // at once when forced, else only when what the reader sees comes within
    // half a screen of the view's edge.
    void follow(bool force);

Q_SIGNALS:
    // The load's document has been parsed, or its height has changed since
    // it was first measured (its pictures arriving): it wants measureLoad().
    void changed();
    // The load was not measured in time. Its web view has gone, and its
    // renderer with it; a fresh view on an empty document stands in its
    // place, with no delegate yet.
    void stalled();

private:
    void adopt(WebView *webView, const QRect &geometry);
    void giveUp();

    ScrollView *m_scrollview;
    QPointer<WebView> m_webView; // its window may delete it before the page goes
    double m_top = 0;
    double m_pageHeight = 0; // of the body, in points; 0 until measured
    double m_bodyOffset = 0; // the body's point at the web view's top
    Dispatch::Work m_bound;  // valid while a load is under way, until first measured
    int m_load = 0;          // counts the loads, so that a measure knows its own
    bool m_measured = false; // the current load has had its first measure
    bool m_parsed = false;   // the current load's document has been parsed
};
