#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;
class WebView;
class Window;

// The reading page's web views. The web view of a closed page waits,
// hidden, in the window for the next page: a page that reuses it loads in a
// fraction of the time a new one takes (a new view starts a renderer process
// of its own). A window keeps one such view.
//
// A view waits only while its renderer answers: a closed page's renderer
// may be caught in the page's own script, and the next page would wait
// behind it. The renderer is asked a short question as the page closes; one
// that has not answered within kProbeBound is ended with its view.
namespace DetailWebViewPool {

// Seconds a closed page's renderer has to answer.
constexpr double kProbeBound = 1;

// The key window's waiting view, moved into `parent` with its history
// cleared; a new view when none waits. The waiting view may be handed out
// before its renderer has answered: should it then not answer in time,
// `hung` runs (unless `context` has gone), and the taker ends the view and
// takes a fresh one in its place.
WebView *take(QWidget *parent, const QObject *context, std::function<void()> hung);
// Parks a web view as the window's spare, on an empty document unless given
// another: the closed article's page goes (a video in it stops, its memory
// is freed). With no window, or a spare already there, the view is deleted;
// so is one whose renderer does not answer within kProbeBound.
void keep(WebView *webView, Window *window, const QString &html = QString());
// Makes the spare in the key window when none waits there, so the web
// engine and its renderer start now rather than with the first page.
void prepare();

} // namespace DetailWebViewPool
