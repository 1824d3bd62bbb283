#pragma once

#include <QString>

class QWidget;
class WebView;
class Window;

// The reading page's web views. The web view of a closed page waits,
// hidden, in the window for the next page: a page that reuses it loads in a
// fraction of the time a new one takes (a new view starts a renderer process
// of its own). A window keeps one such view.
namespace DetailWebViewPool {

// The key window's waiting view, moved into `parent` with its history
// cleared; a new view when none waits.
WebView *take(QWidget *parent);
// Parks a web view as the window's spare, on an empty document unless given
// another: the closed article's page goes (a video in it stops, its memory
// is freed). With no window, or a spare already there, the view is deleted.
void keep(WebView *webView, Window *window, const QString &html = QString());
// Makes the spare in the key window when none waits there, so the web
// engine and its renderer start now rather than with the first page.
void prepare();

} // namespace DetailWebViewPool
