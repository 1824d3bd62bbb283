#pragma once

#include <QFile>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/services/HttpClientLimits.h"

class QNetworkAccessManager;
class QNetworkReply;

// A resumable download of one URL into one file. Data arrives in a partial
// file beside the target ("<target>.part", with what it needs to resume in
// "<target>.part.info"); a later download of the same URL to the same target,
// by this object or a new one, continues from it with Range and If-Range.
// A server that ignores the range or whose file changed answers with the whole
// file, which then replaces the partial data. Partial data that is not what
// the request went on from when the answer comes (the file went, or holds
// another size) is fetched again from byte 0. Only a complete 2xx body ever
// becomes the target file: an error answer is never written, and the partial
// file is moved into place only while its name still holds the file that was
// written (else the download fails and it is discarded). A transfer that
// passes its deadline fails with its partial data kept for a later start; a
// file larger than the cap fails and is dropped. Redirects go to http and
// https addresses only, never from https to http. Lives on the thread that
// created it; the signals are emitted there.
class FileDownload : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Running, Paused, Finished, Failed };
    Q_ENUM(State)

    static constexpr int DefaultDeadlineMs = 30 * 60 * 1000;        // of one transfer
    static constexpr qint64 DefaultMaxBytes = 1024LL * 1024 * 1024; // of the whole file

    // The request's transfer time-out, when it has one, is the idle
    // time-out; manager defaults to one of its own.
    FileDownload(const QNetworkRequest &request, const QString &targetPath, QNetworkAccessManager *manager = nullptr,
                 QObject *parent = nullptr);
    ~FileDownload() override;

    QString targetPath() const { return m_targetPath; }
    static QString partialPathFor(const QString &targetPath);
    State state() const { return m_state; }
    // maxBytes caps the whole file, partial data included; for the next start().
    HttpLimits limits() const { return m_limits; }
    void setLimits(const HttpLimits &limits) { m_limits = limits; }
    bool isFinished() const { return m_state == State::Finished; }
    bool isPaused() const { return m_state == State::Paused; }

    // Starts, or restarts after a pause or a failure, from the partial data kept.
    void start();
    // Stops the transfer and keeps the partial data.
    void pause();
    void resume() { start(); }

Q_SIGNALS:
    void succeeded(const QString &targetPath);
    void failed(const QString &error);
    // total is -1 while unknown
    void progressed(qint64 received, qint64 total);

private:
    enum class Mode { Undecided, Append, Replace, RangeRefused, ErrorBody };

    void startRequest();
    void decideMode(QNetworkReply *reply);
    void onReadyRead();
    void consume(QNetworkReply *reply);
    void onFinished();
    // Opens the partial file to append the rest to; false when the answer is
    // not taken (failed, or started again from byte 0).
    bool openToAppend();
    void dropReply();
    void fail(const QString &error);
    bool overCap(qint64 bytes);
    void restartFromScratch();
    void discardPartial();
    void writeInfo(const QByteArray &validator) const;

    QNetworkRequest m_request;
    HttpLimits m_limits;
    QString m_targetPath;
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    State m_state = State::Ready;
    Mode m_mode = Mode::Undecided;
    qint64 m_offset = 0;   // bytes of partial data the request asked to continue from
    qint64 m_received = 0; // bytes in the partial file now
    qint64 m_total = -1;   // size of the whole file, when known
    bool m_restarted = false;
};
