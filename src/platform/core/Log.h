#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>

#include <memory>

// The app's log: one spdlog logger feeding a coloured console sink and the
// day's file (DailyLogFile, at most 7 files) in Library/Caches/Logs, where
// each line is written as it is said, so a crash keeps it. Qt's own
// messages (qDebug, qCWarning…) are routed into it with their file, function
// and line. Every line passes a mask first: registered secrets are replaced by
// "****" before any sink sees the line, and a line holding a line break or
// another control character gets it escaped, so one message is one line;
// an overlong line is cut. No request or reply body is ever logged whole.
namespace Log {

enum class Colours { Automatic, Always, Never }; // Automatic: only when the console is a terminal

struct Options
{
    QString directory;                                 // empty: Library/Caches/Logs of the sandbox
    QString baseName = QStringLiteral("lanyu-reader"); // files are <baseName>_YYYY-MM-DD.log
    bool console = true;
    int maxFiles = 7;
    Colours consoleColours = Colours::Automatic;
};

// Sets the sinks up (again) and routes Qt's messages in. Warnings kept
// since keepEarlyWarnings() are written into the day's file first, with
// their own times.
void install(const Options &options = {});
// From the start of the process: routes Qt's messages to the console
// through the log, and keeps its warnings until install() opens the day's
// file (what runs before that, the first look at the home among it, says
// so there too). Nothing once install() has run.
void keepEarlyWarnings();
// Flushes, closes the file and gives Qt's messages back to Qt.
void uninstall();
void flush();
// The folder of the log files of the last install(); empty before.
QString directory();

// The one logger; usable before install() (console only then).
std::shared_ptr<spdlog::logger> logger();

// Texts that must never appear in a log line. Texts shorter than 4 characters
// are ignored, lest the mask eat ordinary words.
void addSecret(const QString &secret);
void removeSecret(const QString &secret);
QString masked(const QString &text);

// Outside text (server fields, reply bodies, push payloads, addresses from
// the server or from pages) made fit for a log line: secrets masked;
// backslashes, control characters and line breaks escaped ("\\", "\n", "\r",
// "\t", "\xNN", "\u{NNNN}"); cut after maxChars characters of the result,
// with "…[+N chars]" (or bytes) saying how much was left out.
constexpr int OutsideTextLimit = 300;
QString outsideText(const QString &text, int maxChars = OutsideTextLimit);
QString outsideText(const QByteArray &utf8, int maxChars = OutsideTextLimit); // only its start is decoded
// An outside address, without its query and user info, as outsideText.
QString outsideUrl(const QUrl &url, int maxChars = OutsideTextLimit);

// The longest message a log line keeps, in bytes; the rest is cut.
constexpr int MaxLineBytes = 16 * 1024;

} // namespace Log

// QString in log formats.
template <> struct fmt::formatter<QString> : fmt::formatter<std::string_view>
{
    template <typename FormatContext> auto format(const QString &text, FormatContext &ctx) const
    {
        const QByteArray utf8 = text.toUtf8();
        return fmt::formatter<std::string_view>::format(std::string_view(utf8.constData(), size_t(utf8.size())), ctx);
    }
};

// Log lines with file, function and line: LOG_ERROR("cannot open {}", name).
#define LOG_AT(level, ...) SPDLOG_LOGGER_CALL(::Log::logger(), level, __VA_ARGS__)
#define LOG_ERROR(...) LOG_AT(spdlog::level::err, __VA_ARGS__)
#define LOG_WARN(...) LOG_AT(spdlog::level::warn, __VA_ARGS__)
#define LOG_INFO(...) LOG_AT(spdlog::level::info, __VA_ARGS__)
#define LOG_DEBUG(...) LOG_AT(spdlog::level::debug, __VA_ARGS__)
#define LOG_VERBOSE(...) LOG_AT(spdlog::level::trace, __VA_ARGS__)
