#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file that is read whole, opened only when it is a regular file of at most
// a given size: whatever else stands in its place (a file grown far past
// anything the app writes, a named pipe, a device) costs a look, never the
// memory and time of reading it, and is read as no file. The open never
// waits (a named pipe would hold it until something wrote to it), and the
// kind and size are checked on what was opened, not on the name.
class BoundedFile
{
public:
    // The most a record file of the app's (the user defaults, a keyed archive,
    // a list it keeps) is read at: such a file holds a few kilobytes, and what
    // the server puts in one comes in replies of at most 8 MiB.
    static constexpr qint64 RecordMaxBytes = 16 * 1024 * 1024;
    // The bound records are written and read back at: RecordMaxBytes. The
    // app's writers keep to it (what would pass it is not written), so that
    // what the app writes, it reads at the next launch.
    static qint64 recordMaxBytes();
    // A test sets a smaller bound to reach it without megabytes of records;
    // 0 sets RecordMaxBytes again.
    static void setRecordMaxBytes(qint64 bytes);

    enum class Links { Follow, Refuse };

    // Opens path when it is a regular file of at most maxBytes (a link
    // refused is read as no file).
    BoundedFile(const QString &path, qint64 maxBytes, Links links = Links::Follow);
    BoundedFile(BoundedFile &&other) noexcept;
    BoundedFile(const BoundedFile &) = delete;
    BoundedFile &operator=(const BoundedFile &) = delete;
    ~BoundedFile();

    bool isOpen() const { return m_fd >= 0; }
    // Its size when it was opened.
    qint64 size() const { return m_size; }
    // Why a file that is there was not opened ("not a regular file",
    // "larger than N bytes"); empty when it was, or when nothing could be
    // opened at all.
    QString refusal() const { return m_refusal; }
    void close();

    // The whole file; nullopt when it is not open, cannot be read, or has
    // grown past the bound since it was opened.
    std::optional<QByteArray> readAll() const;

    // The whole file at path, when it opens as above; *refusal as refusal().
    static std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *refusal = nullptr);

private:
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_maxBytes = 0;
    QString m_refusal;
};
