/*
 * Writes spdlog lines straight to a per-day descriptor, with one write loop per line. The
 * constructor and sink_it_ both open through openDay, which names the day's file, prunes older
 * ones, opens it through FileWriter::openOwnFile and records when the next day begins. sink_it_
 * reopens when a line's time reaches that moment or when no file is open. Failures go to standard
 * error once until an open succeeds again.
 */
#include "platform/core/DailyLogFile.h"

#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <spdlog/details/os.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::tm localDay(spdlog::log_clock::time_point time)
{
    return spdlog::details::os::localtime(spdlog::log_clock::to_time_t(time));
}

// The first moment of the day after time's, in local time.
spdlog::log_clock::time_point nextDayAfter(spdlog::log_clock::time_point time)
{
    // mktime normalises the overflowing day, so the 31st of a 31-day month plus one becomes the
    // 1st of the next. tm_isdst -1 lets mktime decide whether summer time applies, so an offset
    // change does not move midnight by an hour.
    std::tm day = localDay(time);
    day.tm_mday += 1;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return spdlog::log_clock::from_time_t(std::mktime(&day));
}

bool writeWhole(int fd, const char *data, size_t size)
{
    // Retries EINTR and continues after a short write; any other error or a zero-byte write fails.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

DailyLogFile::DailyLogFile(QString directory, QString baseName, int maxFiles, spdlog::log_clock::time_point now,
                           std::vector<QString> *notes)
    : m_directory(std::move(directory))
    , m_baseName(std::move(baseName))
    , m_maxFiles(maxFiles)
{
    openDay(now, notes);
}

DailyLogFile::~DailyLogFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString DailyLogFile::fileNameFor(spdlog::log_clock::time_point time) const
{
    const std::tm day = localDay(time);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions; zero padding makes names
    // sort by date as text.
    return QDir(m_directory)
        .filePath(QStringLiteral("%1_%2-%3-%4.log")
                      .arg(m_baseName)
                      .arg(day.tm_year + 1900, 4, 10, QLatin1Char('0'))
                      .arg(day.tm_mon + 1, 2, 10, QLatin1Char('0'))
                      .arg(day.tm_mday, 2, 10, QLatin1Char('0')));
}

void DailyLogFile::pruneOldFiles(const QString &directory, const QString &baseName, int maxFiles, const QString &keep)
{
    const QRegularExpression pattern(
        QStringLiteral("^%1_\\d{4}-\\d{2}-\\d{2}\\.log$").arg(QRegularExpression::escape(baseName)));
    QStringList old;
    const QStringList names = QDir(directory).entryList(QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        if (name != keep && pattern.match(name).hasMatch())
            old.append(name);
    }
    // Names come newest first, so the first maxFiles - 1 matches stay and the rest go. With
    // maxFiles 3 and five older files, two stay and three are removed. With maxFiles 0 or less,
    // every older file goes.
    for (qsizetype i = std::max(0, maxFiles - 1); i < old.size(); ++i)
        QFile::remove(QDir(directory).filePath(old.at(i)));
}

bool DailyLogFile::openDay(spdlog::log_clock::time_point time, std::vector<QString> *notes)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    const QString path = fileNameFor(time);
    // The day's own name is excluded, so a file already holding today's lines is never pruned.
    pruneOldFiles(m_directory, m_baseName, m_maxFiles, QFileInfo(path).fileName());
    FileWriter::InPlaceFile opened = FileWriter::openOwnFile(path, O_WRONLY | O_APPEND);
    // The folder went since the log was installed: made again, as the
    // log's folder only (a plain mkdir never follows a link standing there).
    if (opened.fd < 0 && opened.errorNumber == ENOENT && ::mkdir(QFile::encodeName(m_directory).constData(), 0700) == 0)
        opened = FileWriter::openOwnFile(path, O_WRONLY | O_APPEND);
    // The note is kept even when the open then fails, since the removal has already happened.
    if (!opened.cleared.isEmpty())
        notes->push_back(opened.cleared);
    if (opened.fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(path, opened.error);
        return false;
    }
    m_fd = opened.fd;
    m_error.clear();
    // Set only on success; after a failure, m_fd < 0 alone makes the next line retry.
    m_nextDay = nextDayAfter(time);
    return true;
}

void DailyLogFile::writeLine(const spdlog::details::log_msg &msg)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    // m_failureSaid allows one stderr message per failing stretch; sink_it_ clears it once a day's
    // file opens.
    if (!writeWhole(m_fd, formatted.data(), formatted.size()) && !m_failureSaid) {
        m_failureSaid = true;
        std::fprintf(stderr, "log: cannot write the day's file: %s\n", std::strerror(errno));
    }
}

void DailyLogFile::sink_it_(const spdlog::details::log_msg &msg)
{
    // A line of a later day opens that day's file; one whose file could not
    // be opened tries again.
    if (m_fd < 0 || msg.time >= m_nextDay) {
        std::vector<QString> notes;
        if (!openDay(msg.time, &notes)) {
            if (!m_failureSaid)
                std::fprintf(stderr, "log: no log file: %s\n", qPrintable(m_error));
            m_failureSaid = true;
        } else {
            m_failureSaid = false;
        }
        // What went from the new file's place is said in it first (the log
        // is busy writing this line, and cannot take another), and on
        // standard error.
        for (const QString &note : notes) {
            std::fprintf(stderr, "log: %s\n", qPrintable(note));
            if (m_fd < 0)
                continue;
            // Each note is cut to Log::MaxLineBytes and written as a warning with the triggering
            // line's time and logger name, ahead of that line.
            const std::string text = Log::outsideText(note, Log::MaxLineBytes).toStdString();
            writeLine(
                spdlog::details::log_msg(msg.time, spdlog::source_loc{}, msg.logger_name, spdlog::level::warn, text));
        }
    }
    if (m_fd >= 0)
        writeLine(msg);
}
