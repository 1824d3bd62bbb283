#pragma once

#include <QString>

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
// behind it. The closed page's handlers of its leaving (pagehide,
// beforeunload, unload) run only as the empty page replaces it, so the
// renderer is asked a short question as soon as that empty page has
// started; a view whose renderer has not answered within kProbeBound of the
// page's close is ended, and its renderer with it. Until it has answered, no
// page takes it, and it stays shown, out of sight, so that its renderer
// keeps its priority (the engine lowers a hidden view's); a page that comes
// meanwhile gets a fresh view, and the waiting one is hidden.
// A waiting view whose renderer ends (killed, crashed) goes too: it would
// show the next page nothing.
namespace DetailWebViewPool {

// Seconds a closed page's renderer has, from the close, to start the empty
// page and answer.
constexpr double kProbeBound = 1;

// The key window's waiting view whose renderer has answered, moved into
// `parent` with its history cleared; a new view when none such waits.
WebView *take(QWidget *parent);
// Parks a web view as the window's spare, on an empty document unless given
// another: the closed article's page goes (a video in it stops, its memory
// is freed). With no window, or a spare already there, the view is deleted;
// so is one whose renderer has not started that document and answered
// within kProbeBound.
void keep(WebView *webView, Window *window, const QString &html = QString());
// Makes the spare in the key window when none waits there, so the web
// engine and its renderer start now rather than with the first page.
void prepare();
// The window's waiting view once its renderer has answered (the one take()
// hands out); null while it has not, or when none waits.
WebView *readySpare(Window *window);

} // namespace DetailWebViewPool
