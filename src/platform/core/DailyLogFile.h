#pragma once

#include <QString>

#include <spdlog/sinks/base_sink.h>

#include <mutex>
#include <vector>

// The log's file of the day: <baseName>_YYYY-MM-DD.log in its folder, dated
// by spdlog's clock in local time. It is opened through
// FileWriter::openOwnFile, never through a link: whatever stands at its
// place that is not the app's own file goes as itself first (an empty folder
// is removed, one with something in it set aside). Each line is written to
// the file as it is said, in one write(2) and with no buffer of its own, so
// a crash or a kill loses none of the lines said before it. The first line
// of a later day opens that day's file, and the oldest files go so that at
// most maxFiles stay.
class DailyLogFile final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    // Opens the file of now's day (older files pruned first). What stood
    // at its place and went is added to *notes, for the log to say once it
    // takes lines; the sink logs nothing itself, as it is the log.
    DailyLogFile(QString directory, QString baseName, int maxFiles, spdlog::log_clock::time_point now,
                 std::vector<QString> *notes);
    ~DailyLogFile() override;

    // Whether a day's file is open; when not, why.
    bool isOpen() const { return m_fd >= 0; }
    QString error() const { return m_error; }

    // The file of the day of time.
    QString fileNameFor(spdlog::log_clock::time_point time) const;

    // Keeps the newest (maxFiles - 1) files of baseName beside keep, the
    // day's file.
    static void pruneOldFiles(const QString &directory, const QString &baseName, int maxFiles, const QString &keep);

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override;
    void flush_() override {}

private:
    // Opens the file of time's day, pruning older ones first.
    bool openDay(spdlog::log_clock::time_point time, std::vector<QString> *notes);
    void writeLine(const spdlog::details::log_msg &msg);

    QString m_directory;
    QString m_baseName;
    int m_maxFiles;
    int m_fd = -1;
    QString m_error;
    // The first moment of the day after the open file's.
    spdlog::log_clock::time_point m_nextDay;
    // A failure said on standard error once, until a file opens again.
    bool m_failureSaid = false;
};
