#pragma once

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
// The page holds it so that it goes before the page's view: the web view,
// a child of that view, must be parked first.
class DetailBodyView : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBodyScreens = 4;

    // The web view goes in the scroll view's content at `y`, one point high
    // until the body is measured.
    DetailBodyView(ScrollView *scrollview, int y);
    ~DetailBodyView() override;

    // Null once its window deleted it.
    WebView *webView() const { return m_webView.data(); }

    // Loads the page built from the body's HTML in the theme's colours.
    void load(const QString &html);
    // The text-size script, then the height script, whose answer (the
    // body's height in points) goes to `measured`.
    void measure(float textSize, const std::function<void(double height)> &measured);

    // The body's top in the scroll view's content.
    double top() const { return m_top; }
    void setTop(double top) { m_top = top; }
    // The body's measured height; the web view takes as much of it as it shows.
    void setBodyHeight(double height);
    // Moves the part of the body the web view shows with the page's scroll:
    // at once when forced, else only when what the reader sees comes within
    // half a screen of the view's edge.
    void follow(bool force);

private:
    ScrollView *m_scrollview;
    QPointer<WebView> m_webView; // its window may delete it before the page goes
    double m_top = 0;
    double m_pageHeight = 0; // of the body, in points; 0 until measured
    double m_bodyOffset = 0; // the body's point at the web view's top
};
