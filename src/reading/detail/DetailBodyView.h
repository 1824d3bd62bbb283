#pragma once

#include "platform/core/Dispatch.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ScrollView;
class WebView;
enum class WebRendererEnd;

// The article's body on the reading page: a web view in the page's scroll
// view, taken from DetailWebViewPool and given back to it when this goes.
//
// The page scrolls as one (title block, body, area below), its content as
// tall as the body; the web view shows at most kBodyScreens screens of it. A
// longer body scrolls inside the view in step with the page, so the engine's
// memory does not grow with the body's height.
//
// The body's state is read by the app itself, from a script world of its
// own that the page's scripts cannot reach and its security policy does not
// stop: the document's ready state and height, read once the load's
// document is on show, whenever the engine reports progress or a new content
// height, every kRemeasureInterval until the load finishes (or, once
// measured, the engine no longer loads it), and at the finished load. One measure is in flight at a time; what asks for
// one meanwhile is answered by the next.
//
// A load is bounded: the engine lays out a body in a renderer process that
// nothing stops short of ending it, and its HTML parser's time grows with the
// square of the body's nesting depth (30,000 nested blocks take seconds,
// 100,000 nearly a minute, 300,000 many minutes). The bound is the parser's
// alone: a document once parsed is measured as it stands, and measured again
// as its pictures arrive and when its load finishes, however late they come.
//
// A renderer that ends under the body (killed, crashed, out of memory)
// leaves its view blank for good: the view goes, and a fresh one takes its
// place, as at the bound.
//
// The page holds it so that it goes before the page's view: the web view,
// a child of that view, must be parked first.
class DetailBodyView : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBodyScreens = 4;
    // Seconds a load may take, from the page handed to the engine to its
    // parsed document first measured.
    static constexpr double kLoadBound = 20;
    static double loadBound();
    // For tests of very large bodies on a loaded machine; 0: kLoadBound.
    static void setLoadBound(double seconds);
    // Seconds between measures while the load is under way: a picture that
    // arrives is laid out without a word from the engine, which tells of a
    // new content height only once it has drawn a frame.
    static constexpr double kRemeasureInterval = 0.5;

    // The web view goes in the scroll view's content at `y`, one point high
    // until the body is measured.
    DetailBodyView(ScrollView *scrollview, int y);
    ~DetailBodyView() override;

    // Null once its window deleted it.
    WebView *webView() const { return m_webView.data(); }

    // Loads the page built from the body's HTML in the theme's colours. A
    // load whose parsed document is not measured within loadBound() ends in
    // stalled().
    void load(const QString &html);
    // Sets the text size, then measures the body's height in points for
    // `measured`.
    void measure(float textSize, const std::function<void(double height)> &measured);
    // Measures the load under way as measure() does, once its document is on
    // show. Its first height of the parsed document ends the load's bound and
    // comes with `first`; later ones (pictures arrived, the load finished)
    // without, and only when the height has changed. A measure asked for
    // while one is in flight runs once that one has answered, with the
    // arguments last given. An earlier load's heights are dropped.
    void measureLoad(float textSize, const std::function<void(double height, bool first)> &measured);
    // The engine finished the load: it is measured once more (changed()),
    // and no longer every kRemeasureInterval. A finish told before the load's
    // document is on show is an earlier load's, and changes nothing.
    void loadFinished();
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

    // For tests: the load measures run since this was made, those awaiting
    // their answer, and the most that ever did at once.
    struct MeasureCounts
    {
        int run = 0;
        int inFlight = 0;
        int mostInFlight = 0;
    };
    MeasureCounts measureCounts() const { return {m_loadMeasures, m_inFlight, m_mostInFlight}; }

Q_SIGNALS:
    // The load wants measureLoad(): its document is on show, the engine
    // reported progress or a new content height, or time has passed.
    void changed();
    // The load was not measured in time. Its web view has gone, and its
    // renderer with it; a fresh view on an empty document stands in its
    // place, with no delegate yet.
    void stalled();
    // The renderer under the view ended. Its view has gone; a fresh view on
    // an empty document stands in its place, with no delegate yet.
    // `bodyLost`: a body had been given to the view (by load()), and is no
    // longer shown.
    void rendererEnded(WebRendererEnd end, int exitCode, bool bodyLost);

private:
    void adopt(WebView *webView, const QRect &geometry);
    void takeView(const QRect &geometry);
    void runLoadMeasure();
    void loadMeasured(int load, const QVariant &state);
    void remeasureLater();
    void stopRemeasuring();
    void giveUp();
    void replaceView(const QRect &geometry);
    void viewEnded(WebView *webView, WebRendererEnd end, int exitCode);

    ScrollView *m_scrollview;
    QPointer<WebView> m_webView; // its window may delete it before the page goes
    double m_top = 0;
    double m_pageHeight = 0; // of the body, in points; 0 until measured
    double m_bodyOffset = 0; // the body's point at the web view's top
    Dispatch::Work m_bound;  // valid while a load is under way, until first measured
    Dispatch::Work m_remeasure;
    int m_load = 0;           // counts the loads, so that a measure knows its own
    bool m_live = false;      // a load is this view's, not failed or given up
    bool m_given = false;     // a body was given to this view
    bool m_started = false;   // the current load's document is on show
    bool m_measured = false;  // the current load has had its first measure
    bool m_finished = false;  // the engine finished the current load
    int m_inFlight = 0;       // load measures awaiting their answer
    bool m_again = false;     // another was asked for meanwhile
    double m_lastHeight = -1; // the last height a load measure gave
    float m_textSize = 0;     // the arguments of the last measureLoad()
    std::function<void(double, bool)> m_onMeasured;
    int m_loadMeasures = 0;
    int m_mostInFlight = 0;
};
