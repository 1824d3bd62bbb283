#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>

#include <mutex>
#include <optional>

namespace sample {

class DataSet;
class State;

struct Resource
{
    QByteArray bytes;
    QString contentType;
    QByteArray etag; // quoted, as sent in the ETag header
};

// The paper's data host: article pages, the exchange store, simple web
// pages, pictures and the video.
class DataHost
{
public:
    DataHost(const DataSet &data, const State &state, QString videoPath);

    // The resource at a path, or nothing when there is none (404).
    std::optional<Resource> get(const QString &path, const QUrlQuery &query, const QString &base);

private:
    std::optional<Resource> picture(const QString &path);
    std::optional<Resource> page(const QString &path, const QUrlQuery &query, const QString &base) const;
    QString articlePage(qint64 id, const QString &base) const;
    QString storePage(const QUrlQuery &query, const QString &base) const;

    const DataSet &m_data;
    const State &m_state;
    QString m_videoPath;
    std::mutex m_mutex; // guards the cache and the drawing
    QHash<QString, Resource> m_cache;
};

Resource makeResource(QByteArray bytes, const QString &contentType);

} // namespace sample
