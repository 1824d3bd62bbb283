/*
 * Builds the whole data set once at start-up. Channel rows are parsed from SQL INSERT statements,
 * and everything else comes from dataset.json. Its word lists and templates are expanded by a
 * seeded generator into topic articles, channel articles, adverts and books, and the file also
 * supplies tasks, menu entries, start images, the version answer and the store goods. Every
 * generator is seeded from fixed numbers such as ids and indices, and every date is an offset from
 * the given now, so the same files and now give the same data on every run. After load, the
 * lookups only read the built tables.
 */
#include "DataSet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <random>

namespace sample {
namespace {

constexpr qint64 kArticleBase = 3000000000LL; // ids above 2^31: the app keeps them as 64-bit
// Topic articles count from their own base: id = 3100000000 + topicId*1000 + a running number.
constexpr qint64 kTopicArticleBase = 3100000000LL;
// The third advert of a channel uses 900 + n in the same id block, above these 72 articles.
constexpr int kArticlesPerChannel = 72;
constexpr auto kVideoPath = "/media/video/lanyu-harbour.webm";

QString readText(const QString &path, QString *error)
{
    // On failure it sets the error and returns an empty string. A readable but empty file also
    // returns an empty string without an error, which load treats as failure as well.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QStringList strings(const QJsonValue &value)
{
    // A value that is not an array gives an empty list, and items that are not strings become
    // empty strings.
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

// Splits the value list of an INSERT statement: numbers and '...' texts
// (a doubled quote inside a text is one quote).
QStringList splitValues(const QString &values)
{
    QStringList out;
    QString current;
    bool inText = false;
    // Example: 1, 'A, B', 'it''s' splits into 1, A, B as one value, and it's. Quotes are dropped
    // and every value is trimmed, so the numbers '12' and 12 read alike.
    for (int i = 0; i < values.size(); ++i) {
        const QChar c = values.at(i);
        if (inText) {
            // A doubled quote inside a text adds one quote and skips the second one, so it does
            // not end the text.
            if (c == u'\'' && i + 1 < values.size() && values.at(i + 1) == u'\'') {
                current += c;
                ++i;
            } else if (c == u'\'') {
                inText = false;
            } else {
                current += c;
            }
        } else if (c == u'\'') {
            inText = true;
        } else if (c == u',') {
            out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last value has no comma after it, so it is added here. Empty input gives one empty
    // value.
    out << current.trimmed();
    return out;
}

// The word lists of the data set, read once.
struct Words
{
    // Maps each list placeholder to its words. A missing key gives an empty list, and that
    // placeholder is then replaced by an empty string.
    explicit Words(const QJsonObject &o)
        : city(o.value(QLatin1String("city")).toString())
        , lists{{QStringLiteral("{district}"), strings(o.value(QLatin1String("districts")))},
                {QStringLiteral("{place}"), strings(o.value(QLatin1String("places")))},
                {QStringLiteral("{org}"), strings(o.value(QLatin1String("orgs")))},
                {QStringLiteral("{person}"), strings(o.value(QLatin1String("people")))}}
    {}
    QString city;
    QList<QPair<QString, QStringList>> lists; // placeholder, its words
};

// Fills the placeholders of a template from the word lists.
class Writer
{
public:
    // std::mt19937 with a fixed seed always gives the same sequence, so each seed yields the same
    // text every time.
    Writer(const Words &words, quint32 seed)
        : m_words(words)
        , m_rng(seed)
    {}

    // Returns 0 to bound-1 by taking the remainder, and 0 when bound is zero or negative.
    int next(int bound) { return bound <= 0 ? 0 : int(m_rng() % quint32(bound)); }
    // An empty list returns an empty string without drawing a number, so it does not shift the
    // later draws.
    QString pick(const QStringList &list) { return list.isEmpty() ? QString() : list.at(next(int(list.size()))); }

    // The date placeholders are filled first. {date} gives the month and day numbers, and {month}
    // gives the previous month, held at 1 in January: a date in March gives 2, and one in January
    // gives 1.
    QString fill(QString text, const QString &subject, const QDateTime &date)
    {
        text.replace(QLatin1String("{city}"), m_words.city);
        text.replace(QLatin1String("{subject}"), subject);
        text.replace(QLatin1String("{date}"),
                     QStringLiteral("%1月%2日").arg(date.date().month()).arg(date.date().day()));
        text.replace(QLatin1String("{month}"), QString::number(qMax(1, date.date().month() - 1)));
        for (const auto &[placeholder, list] : m_words.lists) {
            // Each occurrence gets a fresh pick, and the search resumes at the start of the
            // inserted word.
            for (qsizetype at = text.indexOf(placeholder); at >= 0; at = text.indexOf(placeholder, at))
                text.replace(at, placeholder.size(), pick(list));
        }
        for (qsizetype at = text.indexOf(QLatin1String("{num}")); at >= 0;
             at = text.indexOf(QLatin1String("{num}"), at))
            text.replace(at, 5, QString::number(2 + next(98)));
        return text;
    }

private:
    const Words &m_words;
    std::mt19937 m_rng;
};

QString picture(qint64 id, int n)
{
    // The address /images/article/<id>_<n>.jpg, behind the host marker, matches the article kind
    // and the id_n key that the picture server accepts.
    return QStringLiteral("<p><img src=\"%1/images/article/%2_%3.jpg\" alt=\"\"/></p>")
        .arg(QLatin1String(kHostMarker))
        .arg(id)
        .arg(n);
}

QString paragraphs(Writer &writer, const QStringList &templates, const QString &subject, const QDateTime &date,
                   int count, QString *lead)
{
    // Each paragraph is a randomly picked template, filled and then escaped. The unescaped text of
    // the first paragraph is handed back as the lead. A count of 0 gives an empty string and
    // leaves the lead untouched.
    QString html;
    for (int p = 0; p < count; ++p) {
        const QString text = writer.fill(writer.pick(templates), subject, date);
        if (p == 0 && lead)
            *lead = text;
        html += QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
    }
    return html;
}

QString shorten(const QString &text, int length)
{
    // Example: 50 characters with a length of 48 give the first 48 characters plus an ellipsis.
    return text.size() <= length ? text : text.left(length) + QStringLiteral("…");
}

} // namespace

QList<Channel> DataSet::parseChannels(const QString &sql)
{
    // The greedy (.*) runs to the statement's last ')', so the value list may itself contain
    // parentheses inside texts.
    static const QRegularExpression insert(
        QStringLiteral("INSERT\\s+INTO\\s+channels\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<Channel> channels;
    // Statements are split at every ';'. Statements that are not an INSERT into channels are
    // skipped, and so is any row whose column count differs from its value count.
    for (const QString &statement : sql.split(u';')) {
        const QRegularExpressionMatch match = insert.match(statement.trimmed());
        if (!match.hasMatch())
            continue;
        const QStringList columns = match.captured(1).split(u',');
        const QStringList values = splitValues(match.captured(2));
        if (columns.size() != values.size())
            continue;
        Channel channel;
        for (int i = 0; i < columns.size(); ++i) {
            // Column names are compared in lower case, and unknown columns are ignored.
            const QString column = columns.at(i).trimmed().toLower();
            const QString &value = values.at(i);
            if (column == QLatin1String("id"))
                channel.id = value.toInt();
            else if (column == QLatin1String("name"))
                channel.name = value;
            else if (column == QLatin1String("issubscribe"))
                channel.isSubscribe = value.toInt();
            else if (column == QLatin1String("sources"))
                channel.sources = value;
            else if (column == QLatin1String("offlinedownload"))
                channel.offlineDownload = value.toInt();
            else if (column == QLatin1String("imageurl"))
                channel.imageUrl = value;
            else if (column == QLatin1String("orderid"))
                channel.orderid = value.toInt();
        }
        // A row whose id is missing, 0 or not a number is dropped.
        if (channel.id != 0)
            channels << channel;
    }
    return channels;
}

bool DataSet::load(const QString &dataDir, const QString &channelsSql, const QDateTime &now, QString *error)
{
    // Returns false when the SQL is unreadable or empty, or when it holds no channel rows.
    const QString sql = readText(channelsSql, error);
    if (sql.isEmpty())
        return false;
    m_channels = parseChannels(sql);
    if (m_channels.isEmpty()) {
        if (error)
            *error = QStringLiteral("no channel rows in %1").arg(channelsSql);
        return false;
    }

    QJsonParseError parseError;
    const QJsonDocument doc =
        QJsonDocument::fromJson(readText(dataDir + QStringLiteral("/dataset.json"), error).toUtf8(), &parseError);
    if (!doc.isObject()) {
        // If readText already reported that the file is unreadable, that message is kept;
        // otherwise the JSON parse error is given.
        if (error && error->isEmpty())
            *error = QStringLiteral("dataset.json: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject words = doc.object();
    const Words wordLists(words);
    m_paper = words.value(QLatin1String("paper")).toString();
    const QStringList paragraphTemplates = strings(words.value(QLatin1String("paragraphs")));
    QList<QPair<int, QString>> sources;
    for (const QJsonValue &s : words.value(QLatin1String("sources")).toArray())
        sources.append({s[QLatin1String("id")].toInt(), s[QLatin1String("name")].toString()});
    const QJsonObject channelWords = words.value(QLatin1String("channels")).toObject();

    // Topics first: channel lists carry a row that opens each of them.
    for (const QJsonValue &t : words.value(QLatin1String("topics")).toArray()) {
        Topic topic;
        topic.id = t[QLatin1String("id")].toInt();
        topic.name = t[QLatin1String("name")].toString();
        topic.descr = t[QLatin1String("descr")].toString();
        // Seeded by topic id, so a topic's articles do not depend on other topics.
        Writer writer(wordLists, quint32(9000 + topic.id));
        int k = 0;
        for (const QJsonValue &section : t[QLatin1String("sections")].toArray()) {
            topic.sections << section[QLatin1String("name")].toString();
            QList<qint64> ids;
            for (const QJsonValue &title : section[QLatin1String("titles")].toArray()) {
                Article a;
                // k runs on across sections. Example: the second title of topic 3, in whichever
                // section it is, gets the id 3100003002.
                a.id = kTopicArticleBase + topic.id * 1000 + (++k);
                a.type = 0;
                a.title = title.toString();
                // Example: k = 1 is published 7 hours before now, and each further title 5 hours
                // earlier.
                a.publish = now.addSecs(-3600LL * (2 + k * 5));
                QString lead;
                a.content = paragraphs(writer, paragraphTemplates, topic.name, a.publish, 3, &lead) + picture(a.id, 1) +
                            paragraphs(writer, paragraphTemplates, topic.name, a.publish, 2, nullptr);
                a.summary = shorten(lead, 40);
                const auto &src = sources.at(writer.next(int(sources.size())));
                a.source = src.first;
                a.sourceName = src.second;
                a.url = QStringLiteral("/newss/%1.jhtml").arg(a.id);
                // Every third title (k % 3 == 2) has no thumbnail.
                a.smallImg = k % 3 == 2 ? QString() : QStringLiteral("/images/thumb/%1.jpg").arg(a.id);
                a.thumbnail = a.smallImg;
                a.topicId = topic.id;
                a.topicName = topic.name;
                a.hit = 50 + writer.next(900);
                m_articles.insert(a.id, a);
                ids << a.id;
            }
            topic.sectionArticles << ids;
        }
        m_topics.insert(topic.id, topic);
    }
    // Links a channel to its topic. If two topics name the same channel, the later one wins.
    QHash<int, int> topicOfChannel;
    for (const QJsonValue &t : words.value(QLatin1String("topics")).toArray())
        topicOfChannel.insert(t[QLatin1String("channelId")].toInt(), t[QLatin1String("id")].toInt());

    const QStringList advertTitles = strings(words.value(QLatin1String("adverts")));
    // The book channel gets its articles from the books section below.
    for (const Channel &channel : std::as_const(m_channels)) {
        if (channel.id == kBookChannel)
            continue;
        const QJsonObject cw = channelWords.value(QString::number(channel.id)).toObject();
        const QStringList subjects = strings(cw.value(QLatin1String("subjects")));
        const QStringList titles = strings(cw.value(QLatin1String("titles")));
        QList<qint64> ids;
        for (int i = 0; i < kArticlesPerChannel; ++i) {
            // A fresh writer per article, seeded with channel*7919 + i, so each article stays the
            // same whatever the other articles are. Example: channel 10, index 0 uses seed 79190.
            Writer writer(wordLists, quint32(channel.id * 7919 + i));
            Article a;
            a.id = kArticleBase + qint64(channel.id) * 1000 + i + 1;
            a.channelId = channel.id;
            // Index i is 47*i to 47*i + 29 minutes old. These ranges do not overlap, so the list
            // is newest first.
            a.publish = now.addSecs(-60LL * (i * 47 + writer.next(30)));
            const QString subject = writer.pick(subjects);
            a.title = writer.fill(writer.pick(titles), subject, a.publish);
            // Channel 10 is mostly video (type 3), except where i % 7 == 3. In other channels, i %
            // 12 == 5 is a link (1), i % 12 == 9 is a video, and the rest keep Article's default
            // type.
            const bool videoChannel = channel.id == 10;
            if (videoChannel)
                a.type = i % 7 == 3 ? 0 : 3;
            else if (i % 12 == 5)
                a.type = 1;
            else if (i % 12 == 9)
                a.type = 3;
            QString lead;
            // Each article has 4 to 6 paragraphs: 2 before the picture or video and the rest
            // after. count is drawn before the paragraphs, which fixes the random sequence.
            const int count = 4 + writer.next(3);
            a.content = paragraphs(writer, paragraphTemplates, subject, a.publish, 2, &lead);
            if (a.type == 3) {
                // The video uses the article's first picture as its poster.
                a.content += QStringLiteral("<p><video src=\"%1%2\" controls=\"controls\" poster=\"%1/images/article/"
                                            "%3_1.jpg\"></video></p>")
                                 .arg(QLatin1String(kHostMarker), QLatin1String(kVideoPath))
                                 .arg(a.id);
            } else {
                a.content += picture(a.id, 1);
            }
            a.content += paragraphs(writer, paragraphTemplates, subject, a.publish, count - 2, nullptr);
            // Every fourth article, starting at index 1, gets a second picture.
            if (i % 4 == 1)
                a.content += picture(a.id, 2);
            a.summary = shorten(lead, 48);
            const auto &src = sources.at(writer.next(int(sources.size())));
            a.source = src.first;
            a.sourceName = src.second;
            a.url = a.type == 1 ? QStringLiteral("/pages/link/%1.html").arg(a.id)
                                : QStringLiteral("/newss/%1.jhtml").arg(a.id);
            a.originalUrl = i % 3 == 0 ? QStringLiteral("/source/%1.html").arg(a.id) : QString();
            // Index values with i % 5 == 4 have no thumbnail; among those, i % 10 == 9 is flagged
            // as null. Example: index 4 has an empty text, and index 9 has null.
            if (i % 5 != 4) {
                a.smallImg = QStringLiteral("/images/thumb/%1.jpg").arg(a.id);
                a.thumbnail = a.smallImg;
            } else {
                a.smallImgNull = i % 10 == 9; // some rows carry null, others an empty text
            }
            // In a channel with a topic, index 2 becomes the row that opens the topic. It takes
            // the topic's title, summary and title picture, and the generated content stays.
            if (i == 2 && topicOfChannel.contains(channel.id)) {
                const Topic &topic = m_topics[topicOfChannel.value(channel.id)];
                a.type = 2;
                a.title = topic.name;
                a.summary = shorten(topic.descr, 48);
                a.topicId = topic.id;
                a.topicName = topic.name;
                a.smallImg = QStringLiteral("/images/topic/%1_title.jpg").arg(topic.id);
                a.thumbnail = a.smallImg;
                a.smallImgNull = false;
            }
            // Every eighth article is recommended. The counts that follow are drawn from the same
            // writer.
            a.isRecommend = i % 8 == 0 ? 1 : 0;
            a.commentCount = writer.next(50);
            a.praiseCount = writer.next(200);
            a.hateCount = writer.next(20);
            a.hit = 100 + writer.next(5000);
            m_articles.insert(a.id, a);
            ids << a.id;
        }
        m_channelArticles.insert(channel.id, ids);

        QList<Advert> adverts;
        for (int n = 0; n < 3; ++n) {
            Advert ad;
            ad.imagePath = QStringLiteral("/images/ad/%1_%2.jpg").arg(channel.id).arg(n + 1);
            if (n < 2) {
                // The first two adverts point to the channel's second and fifth articles. The
                // third opens an advert page with id base + channel*1000 + 902, and its title is
                // chosen by channel id modulo the number of titles; qMax avoids a zero divisor.
                const Article &target = m_articles[ids.at(n == 0 ? 1 : 4)];
                ad.articleId = target.id;
                ad.title = target.title;
                ad.urlPath = target.url;
                ad.type = 0;
            } else {
                Writer writer(wordLists, quint32(channel.id * 31 + n));
                ad.articleId = kArticleBase + qint64(channel.id) * 1000 + 900 + n;
                ad.title = writer.fill(advertTitles.value(channel.id % qMax(1, int(advertTitles.size()))), {}, now);
                ad.urlPath = QStringLiteral("/pages/ad/%1.html").arg(ad.articleId);
                ad.type = 1;
            }
            adverts << ad;
        }
        m_adverts.insert(channel.id, adverts);
    }

    // Books of channel 144, four categories; the first book of each is a top book.
    QList<qint64> tops, rest;
    int category = 0;
    for (const QJsonValue &c : words.value(QLatin1String("books")).toArray()) {
        const QString name = c[QLatin1String("name")].toString();
        m_bookCategories << name;
        QList<qint64> ids;
        int b = 0;
        for (const QJsonValue &book : c[QLatin1String("books")].toArray()) {
            Writer writer(wordLists, quint32(14400 + category * 10 + b));
            Article a;
            a.id = kArticleBase + qint64(kBookChannel) * 1000 + category * 100 + b + 1;
            a.channelId = kBookChannel;
            a.type = (category == 2 && b == 5) ? 1 : 0;
            a.title = book[QLatin1String("title")].toString();
            a.author = book[QLatin1String("author")].toString();
            a.summary = book[QLatin1String("summary")].toString();
            a.category = name;
            a.publish = now.addDays(-(category * 6 + b + 1));
            a.content = QStringLiteral("<p>%1</p>").arg(a.summary.toHtmlEscaped()) + picture(a.id, 1) +
                        paragraphs(writer, paragraphTemplates, a.title, a.publish, 3, nullptr);
            a.source = 1;
            a.sourceName = m_paper;
            a.url = a.type == 1 ? QStringLiteral("/pages/link/%1.html").arg(a.id)
                                : QStringLiteral("/newss/%1.jhtml").arg(a.id);
            a.isTop = b == 0;
            // A top book heads the hot list's carousel, which stretches its
            // picture over the list's width under a caption bar of its own: it
            // gets a wide picture without a written caption.
            a.smallImg =
                (a.isTop ? QStringLiteral("/images/banner/%1.jpg") : QStringLiteral("/images/book/%1.jpg")).arg(a.id);
            a.thumbnail = a.smallImg;
            a.isRecommend = b % 2 == 0 ? 1 : 0;
            a.hit = 20 + writer.next(500);
            m_articles.insert(a.id, a);
            ids << a.id;
            (a.isTop ? tops : rest) << a.id;
            ++b;
        }
        m_booksByCategory.insert(name, ids);
        ++category;
    }
    m_bookList = tops + rest;

    // Bonuses follow the tasks with no description and a limit of 0. task() returns the first
    // match, so a task wins over a bonus with the same scoreType.
    for (const QJsonValue &t : words.value(QLatin1String("tasks")).toArray())
        m_tasks << Task{t[QLatin1String("scoreType")].toInt(), t[QLatin1String("desc")].toString(),
                        t[QLatin1String("limit")].toInt(), t[QLatin1String("score")].toInt()};
    for (const QJsonValue &t : words.value(QLatin1String("bonuses")).toArray())
        m_tasks << Task{t[QLatin1String("scoreType")].toInt(), {}, 0, t[QLatin1String("score")].toInt()};
    int n = 0;
    for (const QJsonValue &m : words.value(QLatin1String("menu")).toArray()) {
        MenuEntry entry;
        entry.channelId = m[QLatin1String("channelId")].toInteger();
        entry.menuName = m[QLatin1String("menuName")].toString();
        // Menu pictures are numbered from 1 in file order, which caption's menu lookup relies on.
        entry.imgPath = QStringLiteral("/images/menu/%1.png").arg(++n);
        entry.type = m[QLatin1String("type")].toInt();
        entry.urlPath = m[QLatin1String("path")].toString();
        m_menu << entry;
    }
    m_startImages = strings(words.value(QLatin1String("startImages")));
    const QJsonObject version = words.value(QLatin1String("version")).toObject();
    m_version = {version.value(QLatin1String("latest")).toString(), version.value(QLatin1String("desc")).toString(),
                 version.value(QLatin1String("force")).toBool()};
    for (const QJsonValue &g : words.value(QLatin1String("goods")).toArray())
        m_goods << Goods{g[QLatin1String("id")].toInt(), g[QLatin1String("name")].toString(),
                         g[QLatin1String("points")].toInt(), g[QLatin1String("desc")].toString()};
    return true;
}

std::optional<Channel> DataSet::channel(int id) const
{
    // Linear search; the first channel with the id is returned.
    for (const Channel &c : m_channels) {
        if (c.id == id)
            return c;
    }
    return std::nullopt;
}

const Article *DataSet::article(qint64 id) const
{
    // The pointer points into the hash and stays valid because load is the only place that
    // inserts.
    const auto it = m_articles.constFind(id);
    return it == m_articles.constEnd() ? nullptr : &it.value();
}

const QList<qint64> &DataSet::channelArticles(int channelId) const
{
    // Unknown channels, including the book channel, get a shared empty list, so the returned
    // reference is always valid.
    static const QList<qint64> none;
    const auto it = m_channelArticles.constFind(channelId);
    return it == m_channelArticles.constEnd() ? none : it.value();
}

const Topic *DataSet::topic(int id) const
{
    const auto it = m_topics.constFind(id);
    return it == m_topics.constEnd() ? nullptr : &it.value();
}

std::optional<Task> DataSet::task(int scoreType) const
{
    for (const Task &t : m_tasks) {
        if (t.scoreType == scoreType)
            return t;
    }
    return std::nullopt;
}

QString DataSet::caption(const QString &kind, const QString &key) const
{
    // Only the part of the key before '_' is used. Example: "3000010002_1" looks up article
    // 3000010002, and the topic key "5_title" looks up topic 5.
    const QString first = key.section(u'_', 0, 0);
    // Banners and advert pictures get no caption.
    if (kind == QLatin1String("banner") || kind == QLatin1String("ad"))
        return QString();
    if (kind == QLatin1String("thumb") || kind == QLatin1String("article") || kind == QLatin1String("book")) {
        if (const Article *a = article(first.toLongLong()))
            return a->title;
    } else if (kind == QLatin1String("topic")) {
        if (const Topic *t = topic(first.toInt()))
            return t->name;
    } else if (kind == QLatin1String("start")) {
        if (!m_startImages.isEmpty())
            return m_startImages.at(first.toInt() % m_startImages.size());
    } else if (kind == QLatin1String("goods")) {
        for (const Goods &g : m_goods) {
            if (g.id == first.toInt())
                return g.name;
        }
    } else if (kind == QLatin1String("menu")) {
        const int n = first.toInt();
        // Menu keys are 1-based, matching the picture numbers given in load.
        if (n >= 1 && n <= m_menu.size())
            return m_menu.at(n - 1).menuName;
    }
    // Unknown kinds and ids fall back to the paper's name.
    return m_paper;
}

} // namespace sample
