/*
 * Serves every resource of the data host from the in-memory data set and the store state. get
 * sends a path to one of four kinds of answer: a drawn picture, a dummy image of a given size, the
 * single video file, or a generated HTML page. makeResource wraps each answer with an ETag taken
 * from its bytes. Pictures and the video are built once and then served from a cache keyed by path
 * under the mutex. Pages are rebuilt on every request, because the store page depends on the
 * caller's userId and token.
 */
#include "DataHost.h"

#include "DataSet.h"
#include "Images.h"
#include "State.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace sample {
namespace {

// Content type of every generated page.
const QString kHtml = QStringLiteral("text/html; charset=utf-8");

// The grey of secondary lines reads at 4.5:1 on white also under the app's
// night veil, which greys the page and its text alike.
QString htmlPage(const QString &title, const QString &body, const QString &script = {})
{
    // Only the title is escaped here; the body goes in as given, so each caller escapes its own
    // text. The script element is added only when a script is passed, and it sits at the end of
    // the body.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title><style>"
                          "body{font-family:sans-serif;margin:0;padding:12px;color:#33332e;background:#fafaf7}"
                          "h1{font-size:20px}img{max-width:100%;height:auto}"
                          ".goods{display:flex;gap:10px;margin:12px 0;padding:8px;background:#fff;border-radius:6px}"
                          ".goods img{width:120px}.meta{color:#555;font-size:13px}"
                          "button{margin:4px 4px 0 0;padding:6px 12px}"
                          "</style></head><body>%2%3</body></html>\n")
        .arg(title.toHtmlEscaped(), body,
             script.isEmpty() ? QString() : QStringLiteral("<script>%1</script>").arg(script));
}

// The store page reaches the app through its script bridge,
// lanyuBridge.callHandler(name, data, responseCallback), which the app puts
// into the page once the document is ready and announces with the event
// "lanyuBridgeReady".
const char *const kBridgeScript = R"JS(
var bridgeWaiters = [];
function withBridge(callback) {
  if (window.lanyuBridge) { callback(window.lanyuBridge); return; }
  bridgeWaiters.push(callback);
}
document.addEventListener('lanyuBridgeReady', function () {
  var waiting = bridgeWaiters; bridgeWaiters = [];
  waiting.forEach(function (callback) { callback(window.lanyuBridge); });
}, false);
function login() {
  withBridge(function (bridge) { bridge.callHandler('userLogin', {}); });
}
function share(goods) {
  var status = document.getElementById('share-' + goods.id);
  status.textContent = '正在分享…';
  withBridge(function (bridge) {
    bridge.callHandler('shareGoods', goods.data, function (answer) {
      status.textContent = String(answer) === '1' ? '分享成功' : '分享未完成';
      document.body.setAttribute('data-share-answer', String(answer));
    });
  });
}
)JS";

// Turns text into a single-quoted JavaScript literal for the inline goods table. Backslashes are
// doubled first, so the backslashes added before quotes are not doubled again. '<' becomes \x3c,
// so a value containing "</script>" cannot close the inline script element. Example: a'b becomes
// 'a\'b'.
QString jsString(const QString &text)
{
    QString out = text;
    out.replace(u'\\', QLatin1String("\\\\"))
        .replace(u'\'', QLatin1String("\\'"))
        .replace(u'<', QLatin1String("\\x3c"));
    return u'\'' + out + u'\'';
}

} // namespace

Resource makeResource(QByteArray bytes, const QString &contentType)
{
    // The ETag is the first 20 hex digits of the SHA-1 of the bytes, in double quotes. Equal bytes
    // always give an equal ETag, whether they come from the cache or from a page that was built
    // again.
    const QByteArray etag = '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(20) + '"';
    return {std::move(bytes), contentType, etag};
}

DataHost::DataHost(const DataSet &data, const State &state, QString videoPath)
    : m_data(data)
    , m_state(state)
    , m_videoPath(std::move(videoPath))
{}

std::optional<Resource> DataHost::get(const QString &path, const QUrlQuery &query, const QString &base)
{
    // The order of the checks matters: pictures first, then sized dummies, then the video, and any
    // other path is treated as a page.
    if (path.startsWith(QLatin1String("/images/")))
        return picture(path);
    // A "picture" of N bytes (at most 64 MiB), for tests of size limits.
    static const QRegularExpression sized(QStringLiteral("^/media/bytes/([0-9]{1,9})\\.jpg$"));
    if (const QRegularExpressionMatch m = sized.match(path); m.hasMatch()) {
        // The pattern allows at most 9 digits, so toLongLong cannot overflow, and the size is
        // capped at 64 MiB (67108864 bytes). Example: /media/bytes/500.jpg gives 500 bytes of
        // 0xff. These answers are never cached.
        const qint64 bytes = std::min<qint64>(m.captured(1).toLongLong(), 64LL * 1024 * 1024);
        return makeResource(QByteArray(bytes, '\xff'), QStringLiteral("image/jpeg"));
    }
    if (path.startsWith(QLatin1String("/media/video/"))) {
        // Any other name under /media/video/ is a 404, rather than falling through to the page
        // lookup.
        if (path != QLatin1String("/media/video/lanyu-harbour.webm"))
            return std::nullopt;
        // The lock is held across the check, the file read and the insert, so two first requests
        // read the file only once. If the file cannot be opened, nothing is cached, and the next
        // request tries again.
        std::lock_guard lock(m_mutex);
        if (!m_cache.contains(path)) {
            QFile file(m_videoPath);
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            m_cache.insert(path, makeResource(file.readAll(), QStringLiteral("video/webm")));
        }
        return m_cache.value(path);
    }
    return page(path, query, base);
}

std::optional<Resource> DataHost::picture(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^/images/(thumb|article|ad|start|menu|topic|book|banner|goods)/([0-9]+(?:_[0-9a-z]+)?)\\.(jpg|png)$"));
    // Example: /images/article/3000010002_1.jpg gives kind "article", key "3000010002_1" and
    // format "jpg". Paths with other kinds, keys or extensions get a 404.
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    const QString kind = match.captured(1);
    const QString key = match.captured(2);
    const QString format = match.captured(3);
    // The lock also covers the drawing, so concurrent requests for a path that is not yet cached
    // draw it once. The caption lookup only reads the data set.
    std::lock_guard lock(m_mutex);
    if (const auto it = m_cache.constFind(path); it != m_cache.constEnd())
        return it.value();
    const Resource resource =
        makeResource(drawPicture(kind, key, m_data.caption(kind, key), format),
                     format == QLatin1String("png") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"));
    m_cache.insert(path, resource);
    return resource;
}

std::optional<Resource> DataHost::page(const QString &path, const QUrlQuery &query, const QString &base) const
{
    static const QRegularExpression articlePath(QStringLiteral("^/(?:newss|news)/([0-9]+)\\.jhtml$"));
    static const QRegularExpression numbered(QStringLiteral("^/(source|pages/link|pages/ad)/([0-9]+)\\.html$"));
    // Article pages answer under both /newss/ and /news/. An unknown id gives an empty page and so
    // a 404.
    if (const QRegularExpressionMatch m = articlePath.match(path); m.hasMatch()) {
        const QString html = articlePage(m.captured(1).toLongLong(), base);
        if (html.isEmpty())
            return std::nullopt;
        return makeResource(html.toUtf8(), kHtml);
    }
    if (path == QLatin1String("/goods/index.jhtml"))
        return makeResource(storePage(query, base).toUtf8(), kHtml);
    if (const QRegularExpressionMatch m = numbered.match(path); m.hasMatch()) {
        const qint64 id = m.captured(2).toLongLong();
        const Article *a = m_data.article(id);
        QString title;
        // An advert page takes its title from every advert, across all channels, whose articleId
        // matches; the last match wins. The third advert of each channel has an id with no article
        // behind it, so its page has no summary paragraph.
        if (m.captured(1) == QLatin1String("pages/ad")) {
            for (const Channel &c : m_data.channels()) {
                for (const Advert &ad : m_data.adverts(c.id)) {
                    if (ad.articleId == id)
                        title = ad.title;
                }
            }
        } else if (a) {
            // A source page shows the source name with a suffix; a link page shows the article
            // title.
            title =
                m.captured(1) == QLatin1String("source") ? QStringLiteral("%1 · 原文").arg(a->sourceName) : a->title;
        }
        // No title means an unknown id or an unknown advert, which gives a 404.
        if (title.isEmpty())
            return std::nullopt;
        const QString body =
            QStringLiteral("<h1>%1</h1><p>%2</p><p class=\"meta\">%3</p>")
                .arg(title.toHtmlEscaped(), a ? a->summary.toHtmlEscaped() : QString(), m_data.paper().toHtmlEscaped());
        return makeResource(htmlPage(title, body).toUtf8(), kHtml);
    }
    // Menu entries without a path are skipped, so they never produce a page.
    for (const MenuEntry &entry : m_data.menu()) {
        if (!entry.urlPath.isEmpty() && entry.urlPath == path) {
            const QString body = QStringLiteral("<h1>%1</h1><p>%2为您提供%1服务。</p>")
                                     .arg(entry.menuName.toHtmlEscaped(), m_data.paper().toHtmlEscaped());
            return makeResource(htmlPage(entry.menuName, body).toUtf8(), kHtml);
        }
    }
    return std::nullopt;
}

QString DataHost::articlePage(qint64 id, const QString &base) const
{
    // Unknown ids return an empty string, which page turns into a 404.
    const Article *a = m_data.article(id);
    if (!a)
        return {};
    QString content = a->content;
    // Stored content carries kHostMarker where the host address belongs. Swapping in base makes
    // the picture and video addresses absolute on the host that answered. The content is inserted
    // unescaped because it is already HTML.
    content.replace(QLatin1String(kHostMarker), base);
    const QString body = QStringLiteral("<h1>%1</h1><p class=\"meta\">%2 %3</p>%4")
                             .arg(a->title.toHtmlEscaped(), a->sourceName.toHtmlEscaped(),
                                  a->publish.toString(QStringLiteral("yyyy-MM-dd HH:mm")), content);
    return htmlPage(a->title, body);
}

QString DataHost::storePage(const QUrlQuery &query, const QString &base) const
{
    QString account;
    // A missing or non-numeric userId becomes 0 through toInt. Without a score from State, the
    // page shows the logged-out block, whose button calls login() and so the bridge handler
    // userLogin.
    const std::optional<int> score = m_state.storeScore(query.queryItemValue(QStringLiteral("userId")).toInt(),
                                                        query.queryItemValue(QStringLiteral("token")));
    if (score) {
        account =
            QStringLiteral("<p id=\"account\" data-logged-in=\"1\">您的积分：<b id=\"score\">%1</b></p>").arg(*score);
    } else {
        account = QStringLiteral("<p id=\"account\" data-logged-in=\"0\">登录后可查看积分并累计积分 "
                                 "<button id=\"login\" onclick=\"login()\">登录</button></p>");
    }
    QString goods;
    QString data;
    // Each goods item yields two matching parts: an HTML card whose button calls share(goods[id])
    // and writes into the span share-<id>, and an entry goods[id] in the script that holds the
    // share data. Both use the same g.id.
    for (const Goods &g : m_data.goods()) {
        const QString image = QStringLiteral("%1/images/goods/%2.jpg").arg(base).arg(g.id);
        goods += QStringLiteral("<div class=\"goods\"><img src=\"%1\" alt=\"\"><div><b>%2</b>"
                                "<p class=\"meta\">%3 · %4积分</p>"
                                "<button id=\"share-button-%5\" onclick=\"share(goods[%5])\">分享</button>"
                                "<span id=\"share-%5\"></span></div></div>")
                     .arg(image, g.name.toHtmlEscaped(), g.desc.toHtmlEscaped())
                     .arg(g.points)
                     .arg(g.id);
        // Ids and numbers go in bare, and every text goes through jsString. Example: goods 7
        // becomes goods[7]={id:7,data:{...}}.
        data += QStringLiteral("goods[%1]={id:%1,data:{imgUrl:%2,content:%3,defaultcontent:%4,goodsName:%5,"
                               "shareUrl:%6,desc:%7}};\n")
                    .arg(g.id)
                    .arg(jsString(image),
                         jsString(QStringLiteral("我在%1积分商城发现了「%2」").arg(m_data.paper(), g.name)),
                         jsString(QStringLiteral("%1积分商城").arg(m_data.paper())), jsString(g.name),
                         jsString(base + QStringLiteral("/goods/index.jhtml?client=1")), jsString(g.desc));
    }
    // The bridge helpers come before the goods table. Clicks that happen before the bridge-ready
    // event are queued by withBridge and run once the event fires.
    return htmlPage(QStringLiteral("积分商城"), QStringLiteral("<h1>积分商城</h1>") + account + goods,
                    QString::fromUtf8(kBridgeScript) + QStringLiteral("var goods={};\n") + data);
}

} // namespace sample
