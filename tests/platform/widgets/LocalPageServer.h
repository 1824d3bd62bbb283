#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

// Serves fixed pages over HTTP on a free loopback port, for web view tests.
// The same pages answer on 127.0.0.1 and on localhost, two origins.
class LocalPageServer : public QObject
{
    Q_OBJECT
public:
    LocalPageServer();

    void setPage(const QString &path, const QByteArray &html);
    QUrl url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const;
    QStringList requestedPaths() const { return m_requested; }

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QStringList m_requested;
};
