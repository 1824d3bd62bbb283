#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace sample {

// Addresses of the data host are kept as paths; replies put "http://<host>"
// in front, so that the data set does not depend on the port it runs on.
// Article bodies hold the marker kHostMarker where the host goes.
inline constexpr auto kHostMarker = "{{HOST}}";

struct Channel
{
    int id = 0;
    QString name;
    int isSubscribe = 0;
    QString sources;
    int offlineDownload = 0;
    QString imageUrl;
    int orderid = 0;
};

struct Article
{
    qint64 id = 0;
    int channelId = 0; // 0 for articles reached only through a topic
    int type = 0;      // 0 news, 1 link, 2 topic, 3 video
    QString title;
    QString summary;
    QString content; // HTML with kHostMarker
    int source = 0;
    QString sourceName;
    QDateTime publish;
    QString url;               // data-host path: the article page, or the linked page of a link row
    QString originalUrl;       // data-host path of the source page, or empty
    QString smallImg;          // data-host path, or empty
    bool smallImgNull = false; // sent as JSON null instead of a text
    QString thumbnail;         // data-host path, or empty
    int topicId = 0;
    QString topicName;
    int isRecommend = 0;
    int commentCount = 0;
    int praiseCount = 0;
    int hateCount = 0;
    int hit = 0;
    // Books (channel 144) only.
    QString author;
    QString category;
    bool isTop = false;
};

struct Advert
{
    qint64 articleId = 0;
    QString title;
    QString imagePath;
    QString urlPath;
    int type = 0; // 0 opens an article, else a web page
};

struct Topic
{
    int id = 0;
    QString name;
    QString descr;
    QStringList sections;
    QList<QList<qint64>> sectionArticles;
};

struct Task
{
    int scoreType = 0;
    QString desc;
    int limit = 0; // 0: once per user (a bonus)
    int score = 0;
};

struct MenuEntry
{
    qint64 channelId = 0;
    QString menuName;
    QString imgPath;
    int type = 0;
    QString urlPath;
};

struct Goods
{
    int id = 0;
    QString name;
    int points = 0;
    QString desc;
};

struct VersionAnswer
{
    QString latest; // "1.0.1"
    QString desc;
    bool force = false;
};

// The fixed, generated content of the paper: read once at start-up, never
// changed afterwards (so every thread may read it without a lock).
class DataSet
{
public:
    static constexpr int kBookChannel = 144;

    // Reads the channel rows and the word lists and generates the articles.
    // `now` anchors publish times, so lists always hold fresh news.
    bool load(const QString &dataDir, const QString &channelsSql, const QDateTime &now, QString *error);

    // Parses the INSERT statements of a channels.sql text.
    static QList<Channel> parseChannels(const QString &sql);

    const QList<Channel> &channels() const { return m_channels; }
    std::optional<Channel> channel(int id) const;
    const Article *article(qint64 id) const;
    // Newest first.
    const QList<qint64> &channelArticles(int channelId) const;
    const QList<Advert> adverts(int channelId) const { return m_adverts.value(channelId); }
    const Topic *topic(int id) const;
    const QStringList &bookCategories() const { return m_bookCategories; }
    QList<qint64> books(const QString &category) const { return m_booksByCategory.value(category); }
    // The book list: tops first, then by category.
    const QList<qint64> &bookList() const { return m_bookList; }
    const QList<Task> &tasks() const { return m_tasks; }
    std::optional<Task> task(int scoreType) const;
    const QList<MenuEntry> &menu() const { return m_menu; }
    const QStringList &startImages() const { return m_startImages; }
    const VersionAnswer &version() const { return m_version; }
    const QList<Goods> &goods() const { return m_goods; }
    const QString &paper() const { return m_paper; }
    // A short caption for a generated picture, by its kind and key; none
    // for a banner or an advert, which are shown under a caption of the app's own.
    QString caption(const QString &kind, const QString &key) const;

private:
    QString m_paper;
    QList<Channel> m_channels;
    QHash<qint64, Article> m_articles;
    QHash<int, QList<qint64>> m_channelArticles;
    QHash<int, QList<Advert>> m_adverts;
    QHash<int, Topic> m_topics;
    QStringList m_bookCategories;
    QHash<QString, QList<qint64>> m_booksByCategory;
    QList<qint64> m_bookList;
    QList<Task> m_tasks;
    QList<MenuEntry> m_menu;
    QStringList m_startImages;
    VersionAnswer m_version;
    QList<Goods> m_goods;
};

} // namespace sample
