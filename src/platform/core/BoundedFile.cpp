/*
 * Opens a path with POSIX calls and keeps the descriptor only when fstat shows a regular file no
 * larger than the bound. Otherwise it records the reason in a refusal text and closes the
 * descriptor. O_NONBLOCK stops the open of a FIFO from waiting for a writer. With Links::Refuse,
 * O_NOFOLLOW refuses a symbolic link as the last part of the path. readAll reads with pread at
 * explicit offsets, so the descriptor's own offset is never moved.
 */
#include "platform/core/BoundedFile.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A process-wide value read and written from any thread; relaxed order is enough for a lone value.
std::atomic<qint64> recordBound{BoundedFile::RecordMaxBytes};

} // namespace

qint64 BoundedFile::recordMaxBytes()
{
    return recordBound.load(std::memory_order_relaxed);
}

void BoundedFile::setRecordMaxBytes(qint64 bytes)
{
    // A bound of zero or less restores the default.
    recordBound.store(bytes > 0 ? bytes : RecordMaxBytes, std::memory_order_relaxed);
}

BoundedFile::BoundedFile(const QString &path, qint64 maxBytes, Links links)
    : m_maxBytes(maxBytes)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    // A failed open leaves both the descriptor and the refusal empty, so an empty refusal alone
    // does not mean the file opened.
    if (fd < 0)
        return;
    struct stat status
    {};
    if (::fstat(fd, &status) != 0)
        m_refusal = QStringLiteral("cannot be looked at");
    else if (!S_ISREG(status.st_mode))
        m_refusal = QStringLiteral("not a regular file");
    else if (status.st_size > maxBytes)
        m_refusal = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    if (!m_refusal.isEmpty()) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = status.st_size;
}

// The source's descriptor becomes -1, so only one object ever closes it.
BoundedFile::BoundedFile(BoundedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_size(other.m_size)
    , m_maxBytes(other.m_maxBytes)
    , m_refusal(std::move(other.m_refusal))
{}

BoundedFile::~BoundedFile()
{
    close();
}

void BoundedFile::close()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

std::optional<QByteArray> BoundedFile::readAll() const
{
    if (m_fd < 0)
        return std::nullopt;
    // One byte more than the file had tells whether it has grown since.
    QByteArray data(qMin(m_size, m_maxBytes) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled > m_maxBytes)
                return std::nullopt;
            // For a 100-byte file with a bound of 1000, the buffer starts at 101 bytes. Filling it
            // means the file grew, so it doubles to 202, but never past 1001. With a bound of 100,
            // reading 101 bytes returns nullopt at the top of the loop.
            data.resize(qMin(filled * 2, m_maxBytes + 1));
        }
        const ssize_t got = ::pread(m_fd, data.data() + filled, size_t(data.size() - filled), off_t(filled));
        // A read interrupted by a signal is tried again at the same offset.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        // A read of zero bytes marks the end of the file.
        if (got == 0)
            break;
        filled += got;
    }
    data.truncate(filled);
    return data;
}

std::optional<QByteArray> BoundedFile::read(const QString &path, qint64 maxBytes, QString *refusal)
{
    const BoundedFile file(path, maxBytes);
    // The refusal is written even when empty, replacing whatever the caller had there.
    if (refusal)
        *refusal = file.refusal();
    return file.readAll();
}
