#include "platform/core/Log.h"

#include "platform/core/DailyLogFile.h"
#include "platform/core/Sandbox.h"

#include <QtGlobal>

#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kMask = "****";
constexpr int kShortestSecret = 4;

struct Secrets
{
    std::shared_mutex mutex;
    std::vector<std::string> texts; // UTF-8
};

Secrets &secrets()
{
    static Secrets s;
    return s;
}

size_t longestSecret()
{
    Secrets &s = secrets();
    std::shared_lock lock(s.mutex);
    return s.texts.empty() ? 0 : s.texts.front().size(); // kept longest first
}

std::string maskUtf8(std::string text)
{
    Secrets &s = secrets();
    std::shared_lock lock(s.mutex);
    for (const std::string &secret : s.texts) {
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMask.size()))
            text.replace(at, secret.size(), kMask);
    }
    return text;
}

// One message is one line: control bytes (line breaks above all) become
// escapes, and an overlong message is cut at a character boundary. Text that
// went through Log::outsideText is left as it is: it holds none of them.
std::string oneLine(std::string text)
{
    static const char *const hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), size_t(Log::MaxLineBytes)) + 16);
    size_t used = 0;
    for (; used < text.size() && out.size() < size_t(Log::MaxLineBytes); ++used) {
        const unsigned char c = static_cast<unsigned char>(text[used]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else
            out += char(c);
    }
    if (used == text.size())
        return out;
    // Never end inside a UTF-8 sequence: drop its bytes written so far (all
    // written as they were, none being a control byte).
    size_t keep = used;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xc0) == 0x80)
        --keep;
    out.resize(out.size() - (used - keep));
    used = keep;
    return out + "…[+" + std::to_string(text.size() - used) + " bytes]";
}

// Keeps the warnings said before the day's file is open (the first look at
// the home comes before it), for install() to write there first. Bounded:
// a process that never installs the log keeps no more than this.
class HeldSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    static constexpr size_t MaxLines = 256;

    HeldSink() { set_level(spdlog::level::warn); }

    // The lines held, in order, and how many more there were.
    std::vector<spdlog::details::log_msg_buffer> take(size_t *dropped)
    {
        std::lock_guard lock(mutex_);
        *dropped = std::exchange(m_dropped, 0);
        return std::exchange(m_lines, {});
    }

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        if (m_lines.size() < MaxLines)
            m_lines.emplace_back(msg);
        else
            ++m_dropped;
    }
    void flush_() override {}

private:
    std::vector<spdlog::details::log_msg_buffer> m_lines;
    size_t m_dropped = 0;
};

// Masks each line and keeps it to one line, then hands it to the real sinks,
// which format it themselves.
class MaskingSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    // held: lines kept before, written (with their own times) into file
    // before anything else reaches it.
    void setSinks(std::vector<spdlog::sink_ptr> sinks, HeldSink *held = nullptr, const spdlog::sink_ptr &file = {})
    {
        std::lock_guard lock(mutex_);
        for (spdlog::sink_ptr &sink : m_sinks)
            sink->flush();
        if (held) {
            size_t dropped = 0;
            std::vector<spdlog::details::log_msg_buffer> lines = held->take(&dropped);
            if (file) {
                for (const spdlog::details::log_msg_buffer &line : lines) {
                    // Masked again: a secret may have been named since.
                    const std::string text = maskUtf8(std::string(line.payload.data(), line.payload.size()));
                    spdlog::details::log_msg copy(line);
                    copy.payload = text;
                    file->log(copy);
                }
                if (dropped > 0)
                    file->log(spdlog::details::log_msg(
                        lines.empty() ? spdlog::log_clock::now() : lines.back().time, spdlog::source_loc{}, "lanyu",
                        spdlog::level::warn,
                        fmt::format("{} more warnings before the log was open are only on standard error", dropped)));
                file->flush();
            }
        }
        m_sinks = std::move(sinks);
    }

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        const std::string text = oneLine(maskUtf8(std::string(msg.payload.data(), msg.payload.size())));
        spdlog::details::log_msg copy(msg);
        copy.payload = text;
        for (spdlog::sink_ptr &sink : m_sinks) {
            if (sink->should_log(copy.level))
                sink->log(copy);
        }
    }
    void flush_() override
    {
        for (spdlog::sink_ptr &sink : m_sinks)
            sink->flush();
    }
    void set_pattern_(const std::string &) override {}
    void set_formatter_(std::unique_ptr<spdlog::formatter>) override {}

private:
    std::vector<spdlog::sink_ptr> m_sinks;
};

const char *const kConsolePattern = "%^[%H:%M:%S.%e] %-7l %s:%# %!: %v%$";
const char *const kFilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] [%t] %s:%# %!: %v";

// Colours as true-colour escape sequences: error red, warning orange,
// information green on black, debug dark green (0.2324, 0.4204, 0).
spdlog::sink_ptr makeConsoleSink(Log::Colours colours = Log::Colours::Automatic)
{
    const spdlog::color_mode mode = colours == Log::Colours::Always  ? spdlog::color_mode::always
                                    : colours == Log::Colours::Never ? spdlog::color_mode::never
                                                                     : spdlog::color_mode::automatic;
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(mode);
    sink->set_color(spdlog::level::critical, "\033[38;2;255;0;0m\033[1m");
    sink->set_color(spdlog::level::err, "\033[38;2;255;0;0m");
    sink->set_color(spdlog::level::warn, "\033[38;2;255;128;0m");
    sink->set_color(spdlog::level::info, "\033[38;2;0;255;0m\033[48;2;0;0;0m");
    sink->set_color(spdlog::level::debug, "\033[38;2;59;107;0m");
    sink->set_color(spdlog::level::trace, "");
    sink->set_pattern(kConsolePattern);
    return sink;
}

struct LogState
{
    std::mutex mutex;
    std::shared_ptr<MaskingSink> masking;
    std::shared_ptr<HeldSink> held; // until the first install() after keepEarlyWarnings()
    std::shared_ptr<spdlog::logger> logger;
    QString directory;
    bool handlerInstalled = false;
};

LogState &logState()
{
    static LogState s;
    return s;
}

spdlog::level::level_enum levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return spdlog::level::debug;
    case QtInfoMsg:
        return spdlog::level::info;
    case QtWarningMsg:
        return spdlog::level::warn;
    case QtCriticalMsg:
        return spdlog::level::err;
    case QtFatalMsg:
        return spdlog::level::critical;
    }
    return spdlog::level::info;
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const spdlog::source_loc where{context.file ? context.file : "", context.line,
                                   context.function ? context.function : ""};
    const QByteArray text = message.toUtf8();
    const char *category = context.category ? context.category : "default";
    if (std::strcmp(category, "default") == 0)
        Log::logger()->log(where, levelOf(type), "{}", std::string_view(text.constData(), size_t(text.size())));
    else
        Log::logger()->log(where, levelOf(type), "[{}] {}", category,
                           std::string_view(text.constData(), size_t(text.size())));
    if (type == QtFatalMsg) {
        Log::flush();
        std::abort();
    }
}

} // namespace

std::shared_ptr<spdlog::logger> Log::logger()
{
    LogState &s = logState();
    std::lock_guard lock(s.mutex);
    if (!s.logger) {
        s.masking = std::make_shared<MaskingSink>();
        s.masking->setSinks({makeConsoleSink()});
        s.logger = std::make_shared<spdlog::logger>("lanyu", s.masking);
        s.logger->set_level(spdlog::level::trace);
        s.logger->flush_on(spdlog::level::warn);
    }
    return s.logger;
}

void Log::install(const Options &options)
{
    const QString directory =
        options.directory.isEmpty() ? Sandbox::cachesDirectory() + QStringLiteral("/Logs") : options.directory;
    Sandbox::ownFolder(directory);
    const int maxFiles = std::clamp(options.maxFiles, 1, 365);

    std::vector<spdlog::sink_ptr> sinks;
    if (options.console)
        sinks.push_back(makeConsoleSink(options.consoleColours));
    spdlog::sink_ptr fileSink;
    std::vector<QString> openNotes;
    auto file =
        std::make_shared<DailyLogFile>(directory, options.baseName, maxFiles, spdlog::log_clock::now(), &openNotes);
    if (file->isOpen()) {
        file->set_pattern(kFilePattern);
        sinks.push_back(file);
        fileSink = file;
    } else {
        std::fprintf(stderr, "log: no log file in %s: %s\n", qPrintable(directory), qPrintable(file->error()));
    }
    logger(); // makes the masking sink
    {
        LogState &s = logState();
        std::lock_guard lock(s.mutex);
        s.masking->setSinks(std::move(sinks), s.held.get(), fileSink);
        s.held.reset();
        s.directory = directory;
        if (!s.handlerInstalled) {
            qInstallMessageHandler(qtMessageHandler);
            s.handlerInstalled = true;
        }
    }
    for (const QString &note : openNotes)
        LOG_WARN("{}", note);
}

void Log::keepEarlyWarnings()
{
    logger(); // makes the masking sink
    LogState &s = logState();
    std::lock_guard lock(s.mutex);
    if (!s.directory.isEmpty() || s.held)
        return; // installed already, or keeping
    s.held = std::make_shared<HeldSink>();
    s.masking->setSinks({makeConsoleSink(), s.held});
    if (!s.handlerInstalled) {
        qInstallMessageHandler(qtMessageHandler);
        s.handlerInstalled = true;
    }
}

void Log::uninstall()
{
    logger();
    LogState &s = logState();
    std::lock_guard lock(s.mutex);
    if (s.handlerInstalled) {
        qInstallMessageHandler(nullptr);
        s.handlerInstalled = false;
    }
    s.masking->setSinks({makeConsoleSink()});
}

void Log::flush()
{
    logger()->flush();
}

QString Log::directory()
{
    LogState &s = logState();
    std::lock_guard lock(s.mutex);
    return s.directory;
}

void Log::addSecret(const QString &secret)
{
    if (secret.size() < kShortestSecret)
        return;
    const std::string text = secret.toStdString();
    Secrets &s = secrets();
    std::unique_lock lock(s.mutex);
    if (std::find(s.texts.begin(), s.texts.end(), text) == s.texts.end())
        s.texts.push_back(text);
    // Longest first, so that a secret holding another is masked whole.
    std::sort(s.texts.begin(), s.texts.end(), [](const auto &a, const auto &b) { return a.size() > b.size(); });
}

void Log::removeSecret(const QString &secret)
{
    const std::string text = secret.toStdString();
    Secrets &s = secrets();
    std::unique_lock lock(s.mutex);
    s.texts.erase(std::remove(s.texts.begin(), s.texts.end(), text), s.texts.end());
}

QString Log::masked(const QString &text)
{
    return QString::fromStdString(maskUtf8(text.toStdString()));
}

namespace {

// Escapes text into a log line's form until maxChars characters are written;
// *used is how many characters of text went in.
QString escapedStart(QStringView text, int maxChars, qsizetype *used)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), maxChars) + 8);
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        QString piece;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            piece = text.mid(i, 2).toString(); // a pair is never split
        else if (u == u'\\')
            piece = QStringLiteral("\\\\");
        else if (u == u'\n')
            piece = QStringLiteral("\\n");
        else if (u == u'\r')
            piece = QStringLiteral("\\r");
        else if (u == u'\t')
            piece = QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            piece = QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            piece = QStringLiteral("\\u{%1}").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            piece = c;
        if (out.size() + piece.size() > maxChars)
            break;
        out += piece;
        i += piece.size() == 2 && c.isHighSurrogate() ? 1 : 0;
    }
    *used = i;
    return out;
}

// How much of an outside text is looked at: enough for maxChars characters
// of escapes, and for a secret across the cut to be masked whole.
qsizetype windowFor(int maxChars)
{
    return qsizetype(maxChars) * 6 + qsizetype(longestSecret()) + 4;
}

// shown: the masked start of a text; beyond: how much of the text lies past
// that start, in the unit named.
QString cutLine(const QString &shown, int maxChars, qsizetype beyond, bool inBytes)
{
    qsizetype used = 0;
    QString out = escapedStart(shown, maxChars, &used);
    const QStringView left = QStringView(shown).mid(used);
    const qsizetype rest = beyond + (inBytes ? left.toUtf8().size() : left.size());
    if (rest == 0)
        return out;
    return out + (inBytes ? QStringLiteral("…[+%1 bytes]") : QStringLiteral("…[+%1 chars]")).arg(rest);
}

} // namespace

QString Log::outsideText(const QString &text, int maxChars)
{
    maxChars = std::max(maxChars, 0);
    const qsizetype window = std::min(text.size(), windowFor(maxChars));
    return cutLine(masked(text.left(window)), maxChars, text.size() - window, false);
}

QString Log::outsideText(const QByteArray &utf8, int maxChars)
{
    // Only the start is decoded, up to a character's end: a reply may be megabytes long.
    maxChars = std::max(maxChars, 0);
    qsizetype window = std::min(utf8.size(), windowFor(maxChars));
    while (window > 0 && window < utf8.size() && (static_cast<unsigned char>(utf8.at(window)) & 0xc0) == 0x80)
        --window;
    return cutLine(masked(QString::fromUtf8(utf8.left(window))), maxChars, utf8.size() - window, true);
}

QString Log::outsideUrl(const QUrl &url, int maxChars)
{
    return outsideText(url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment), maxChars);
}
