#pragma once

#include <QtGlobal>

class WebView;

namespace lanyu::test {

// The web engine's renderer process behind a web view, as the process list
// shows it: so that a test sees what a page's script costs outside the app's
// own process, and whether that process has ended.
class RendererProcess
{
public:
    // The renderer showing the view's page now (none without one).
    explicit RendererProcess(WebView *view);
    bool isKnown() const { return m_pid > 0; }
    qint64 pid() const { return m_pid; }
    // Processor time it has used since it started, in milliseconds (-1 once
    // it has ended).
    qint64 processorMs() const;
    // It has ended (its pid gone, a zombie, or taken by another process).
    bool hasEnded() const;
    // Its nice value: the engine raises it for the renderers of hidden
    // views, where the system lets it (-100 once it has ended).
    int niceness() const;
    // Sends it the signal (SIGKILL: as the system ends a process out of
    // memory; SIGSEGV: a crash) while it is still this renderer.
    bool sendSignal(int signalNumber) const;

private:
    qint64 m_pid = 0;
    qint64 m_startTicks = -1; // its start, to tell it from a later process of its pid
};

} // namespace lanyu::test
