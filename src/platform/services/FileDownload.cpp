#include "platform/services/FileDownload.h"

#include "platform/core/FileStamp.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/services/WrittenFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

namespace {

QString infoPathFor(const QString &partialPath)
{
    return partialPath + QStringLiteral(".info");
}

struct ContentRange
{
    qint64 first = -1;
    qint64 total = -1;
};

// "bytes 100-199/1000", "bytes 100-199/*" or "bytes */1000".
ContentRange parseContentRange(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*bytes\s+(?:(\d+)-\d+|\*)/(\d+|\*)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    ContentRange range;
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return range;
    if (match.capturedLength(1) > 0)
        range.first = match.captured(1).toLongLong();
    if (match.captured(2) != QLatin1String("*"))
        range.total = match.captured(2).toLongLong();
    return range;
}

} // namespace

FileDownload::FileDownload(const QNetworkRequest &request, const QString &targetPath, QNetworkAccessManager *manager,
                           QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_targetPath(targetPath)
    , m_manager(manager ? manager : new QNetworkAccessManager(this))
{
    if (request.transferTimeout() > 0)
        m_limits.idleTimeoutMs = request.transferTimeout();
    m_limits.deadlineMs = DefaultDeadlineMs;
    m_limits.maxBytes = DefaultMaxBytes;
    m_limits.redirects = HttpLimits::Redirects::NoDowngrade;
}

FileDownload::~FileDownload()
{
    dropReply();
}

QString FileDownload::partialPathFor(const QString &targetPath)
{
    return targetPath + QStringLiteral(".part");
}

void FileDownload::start()
{
    if (m_state == State::Running || m_state == State::Finished)
        return;
    m_restarted = false;
    startRequest();
}

void FileDownload::startRequest()
{
    const QString partial = partialPathFor(m_targetPath);
    QDir().mkpath(QFileInfo(m_targetPath).absolutePath());

    // Partial data counts only when it was written for this very URL.
    QByteArray validator;
    QFile info(infoPathFor(partial));
    bool usable = false;
    if (info.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(info.readAll()).object();
        usable = object.value(QStringLiteral("url")).toString() == m_request.url().toString();
        validator = object.value(QStringLiteral("validator")).toString().toLatin1();
    }
    // What is not the app's own file at the partial file's place (a link, a
    // file with a second name, another user's) holds none of it: it goes, and
    // the file starts again in the home.
    const QString stranger = FileWriter::strangerAt(partial);
    if (!stranger.isEmpty())
        qCWarning(lcHttp).noquote() << stranger << "stood where the partial download" << partial
                                    << "was kept; it was removed as itself and the download starts again";
    if (!usable || !stranger.isEmpty())
        discardPartial();
    // Only a file holds a start to resume from (a folder there goes when
    // the file is opened).
    const QFileInfo kept(partial);
    m_offset = kept.isFile() ? kept.size() : 0;
    m_received = m_offset;
    m_total = -1;
    m_mode = Mode::Undecided;

    QNetworkRequest request = m_request;
    // Byte offsets must count the file itself, not a compressed transfer of it.
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_offset > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
        if (!validator.isEmpty())
            request.setRawHeader("If-Range", validator);
    }
    m_limits.applyTo(request);
    m_state = State::Running;
    m_reply = m_manager->get(request);
    // The cap counts the whole file, so it is checked here rather than per transfer.
    HttpLimits transfer = m_limits;
    transfer.maxBytes = 0;
    transfer.watch(m_reply);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply)
            decideMode(m_reply);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::onFinished);
}

void FileDownload::pause()
{
    if (m_state != State::Running)
        return;
    // What arrived before the pause is kept for the resume.
    if (m_reply && (m_mode == Mode::Append || m_mode == Mode::Replace))
        consume(m_reply);
    if (m_state != State::Running)
        return;
    m_state = State::Paused;
    dropReply();
    m_file.close();
}

void FileDownload::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void FileDownload::decideMode(QNetworkReply *reply)
{
    if (m_mode != Mode::Undecided)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect on its way is no answer yet: the network stack follows it or refuses it.
    const bool redirect = status >= 300 && status < 400 && status != 304 && reply->hasRawHeader("Location");
    if (status == 0 || redirect)
        return;
    const QString partial = partialPathFor(m_targetPath);
    QByteArray validator = reply->rawHeader("ETag");
    if (validator.isEmpty() || validator.startsWith("W/")) // a weak tag cannot guard a byte range
        validator = reply->rawHeader("Last-Modified");

    if (status == 206) {
        const ContentRange range = parseContentRange(reply->rawHeader("Content-Range"));
        if (range.first != m_offset) {
            // Not the bytes we asked for: start the whole file again.
            restartFromScratch();
            return;
        }
        m_total = range.total;
        if (overCap(m_total))
            return;
        m_mode = Mode::Append;
        if (!openToAppend())
            return;
    } else if (status >= 200 && status < 300) {
        // The whole file: the server ignored the range, or the file changed since.
        m_mode = Mode::Replace;
        m_offset = 0;
        m_received = 0;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        m_total = length.isValid() ? length.toLongLong() : -1;
        if (overCap(m_total))
            return;
        writeInfo(validator);
        QString error;
        if (!FileWriter::openInPlace(m_file, partial, QIODevice::WriteOnly | QIODevice::Truncate, &error)) {
            fail(error);
            return;
        }
    } else if (status == 416) {
        m_mode = Mode::RangeRefused;
        m_total = parseContentRange(reply->rawHeader("Content-Range")).total;
    } else {
        m_mode = Mode::ErrorBody;
    }
}

void FileDownload::onReadyRead()
{
    if (m_reply)
        consume(m_reply);
}

void FileDownload::consume(QNetworkReply *reply)
{
    decideMode(reply);
    if (m_state != State::Running)
        return;
    const QByteArray data = reply->isOpen() ? reply->readAll() : QByteArray();
    if ((m_mode != Mode::Append && m_mode != Mode::Replace) || data.isEmpty() || !m_file.isOpen())
        return;
    if (overCap(m_received + data.size()))
        return;
    if (m_file.write(data) != data.size()) {
        fail(m_file.errorString());
        return;
    }
    m_received += data.size();
    Q_EMIT progressed(m_received, m_total);
}

void FileDownload::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || m_state != State::Running)
        return;
    consume(reply);
    if (m_state != State::Running || m_reply != reply) // failed while writing, or restarted
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (m_mode == Mode::RangeRefused) {
        // The partial file may already hold the whole file.
        if (m_total < 0 || m_total != m_offset) {
            restartFromScratch();
            return;
        }
        m_mode = Mode::Append;
        if (!openToAppend())
            return;
    } else if (!HttpLimits::brokenLimit(reply).isEmpty()) {
        fail(HttpLimits::brokenLimit(reply)); // the partial data stays for a later start
        return;
    } else if (status == 0 || reply->error() != QNetworkReply::NoError) {
        if (m_mode == Mode::ErrorBody || status >= 300)
            fail(QStringLiteral("HTTP %1").arg(status));
        else
            fail(reply->errorString());
        return;
    }
    if (m_mode != Mode::Append && m_mode != Mode::Replace) {
        fail(QStringLiteral("HTTP %1").arg(status));
        return;
    }
    if (m_total >= 0 && m_received != m_total) {
        fail(QStringLiteral("incomplete: %1 of %2 bytes").arg(m_received).arg(m_total));
        return;
    }
    const std::optional<FileStamp> written = FileStamp::ofDescriptor(m_file.handle());
    m_file.close();
    const QString partial = partialPathFor(m_targetPath);
    // It is moved by name: what stands there must be the file written.
    if (!WrittenFile::isStillAt(partial, written)) {
        discardPartial(); // a stranger there goes as itself
        fail(QStringLiteral("the partial file no longer holds what was downloaded (it went, or something took "
                            "its place); the download is discarded"));
        return;
    }
    QFile::remove(m_targetPath);
    if (!QFile::rename(partial, m_targetPath)) {
        fail(QStringLiteral("cannot move the file into place"));
        return;
    }
    QFile::remove(infoPathFor(partial));
    m_state = State::Finished;
    Q_EMIT succeeded(m_targetPath);
}

bool FileDownload::openToAppend()
{
    const QString partial = partialPathFor(m_targetPath);
    QString error;
    bool madeAnew = false;
    if (!FileWriter::openInPlace(m_file, partial, QIODevice::WriteOnly | QIODevice::Append, &error, &madeAnew)) {
        fail(error);
        return false;
    }
    // The bytes asked for follow only the data the request was sized from.
    // A partial file that went meanwhile (the cache cleared) is opened anew,
    // empty; what stood there that was not the app's went (madeAnew); either
    // way the rest would be a file without its head.
    if (madeAnew || m_file.size() != m_offset) {
        if (!madeAnew)
            qCWarning(lcHttp).noquote() << "the partial download" << partial << "holds" << m_file.size()
                                        << "bytes, not the" << m_offset << "the request went on from; it starts again";
        restartFromScratch();
        return false;
    }
    return true;
}

void FileDownload::fail(const QString &error)
{
    dropReply();
    m_file.close();
    m_state = State::Failed;
    qCWarning(lcHttp).noquote() << "download of" << Log::outsideUrl(m_request.url())
                                << "failed:" << Log::outsideText(error);
    Q_EMIT failed(error);
}

// A file larger than the cap can never be had: it fails, and its partial data goes.
bool FileDownload::overCap(qint64 bytes)
{
    if (m_limits.maxBytes <= 0 || bytes <= m_limits.maxBytes)
        return false;
    fail(QStringLiteral("file larger than %1 bytes").arg(m_limits.maxBytes));
    discardPartial();
    return true;
}

void FileDownload::restartFromScratch()
{
    if (m_restarted) {
        fail(QStringLiteral("the server does not answer ranges consistently"));
        return;
    }
    m_restarted = true;
    dropReply();
    m_file.close();
    discardPartial();
    startRequest();
}

void FileDownload::discardPartial()
{
    const QString partial = partialPathFor(m_targetPath);
    QFile::remove(partial);
    QFile::remove(infoPathFor(partial));
}

void FileDownload::writeInfo(const QByteArray &validator) const
{
    const QJsonObject object{{QStringLiteral("url"), m_request.url().toString()},
                             {QStringLiteral("validator"), QString::fromLatin1(validator)}};
    FileWriter::replace(infoPathFor(partialPathFor(m_targetPath)),
                        QJsonDocument(object).toJson(QJsonDocument::Compact));
}
