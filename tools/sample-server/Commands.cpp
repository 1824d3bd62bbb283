/*
 * Turns each decoded request of the sample server into a JSON reply. handle checks the protocol
 * version and the client sign, lets code 1001 sign in without a session, maps the session to a
 * user through State, lets 1003 log in, and sends every other code through handlerOf's table to a
 * member handler. Handlers read articles, adverts, books, topics and the menu from the read-only
 * DataSet, and read or change sessions, votes, hits, points and feedback through State. Every
 * reply carries "ret" and "errorDesc". The version answer can be replaced while requests are
 * running, so it is kept under a mutex.
 */
#include "Commands.h"

#include "State.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace sample {
namespace {

// Fourteen digits, year down to second, with no separators.
constexpr auto kTimeFormat = "yyyyMMddHHmmss";

// Numbers arrive as JSON numbers, ids sometimes as decimal texts; both are read.
qint64 number(const QJsonValue &value, qint64 fallback = 0)
{
    // A whole number is returned as it is; for a fraction toInteger returns the truncated default,
    // so 3.7 reads as 3.
    if (value.isDouble())
        return value.toInteger(qint64(value.toDouble()));
    if (value.isString()) {
        bool ok = false;
        // Surrounding spaces are ignored, so " 42 " reads as 42; text such as "4x" gives the
        // fallback.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : fallback;
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    // Null, arrays, objects and missing keys all give the fallback.
    return fallback;
}

QString text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Ids sent as JSON numbers become decimal text; any other type gives an empty string, which
    // callers treat as absent.
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

QString absolute(const QString &base, const QString &path)
{
    // An empty path stays empty instead of turning into the bare base.
    return path.isEmpty() ? QString() : base + path;
}

QString withHost(const QString &html, const QString &base)
{
    // Every occurrence of the marker is replaced, and the work is done on a copy, so the stored
    // content keeps its marker.
    QString out = html;
    return out.replace(QLatin1String(kHostMarker), base);
}

int versionNumber(const QString &dotted)
{
    // The dots are removed and the rest is read as one integer: "1.2.3" becomes 123; text that is
    // not digits gives 0.
    QString digits = dotted;
    return digits.remove(u'.').toInt();
}

QJsonObject success(QJsonObject fields = {})
{
    // These are inserted after the caller's fields, so they overwrite any fields of the same name.
    fields.insert(QStringLiteral("ret"), 0);
    fields.insert(QStringLiteral("errorDesc"), QString());
    return fields;
}

// Refusals of the login, registration and points commands go in "status"
// and "msg"; the envelope still reports success.
QJsonObject statusReply(int status, const QString &msg, QJsonObject fields = {})
{
    // For example, statusReply(2, msg) gives ret 0 with status 2: the command was understood but
    // refused.
    fields.insert(QStringLiteral("status"), status);
    fields.insert(QStringLiteral("msg"), msg);
    return success(fields);
}

// The rows [first, last) of a page asked by "pageIndex" (from 1) and "pageSize".
QPair<qint64, qint64> pageOf(const QJsonObject &body, qint64 count)
{
    // The page size defaults to 20 and is held to 1..100; the index defaults to 1 and never goes
    // below it.
    const qint64 size = qBound(qint64(1), number(body.value(QLatin1String("pageSize")), 20), qint64(100));
    const qint64 index = qMax(qint64(1), number(body.value(QLatin1String("pageIndex")), 1));
    // Both ends are clipped to count. With 45 rows and size 20, index 3 gives [40, 45) and index 5
    // gives [45, 45), an empty page.
    return {qMin(count, (index - 1) * size), qMin(count, index * size)};
}

bool validSign(const QString &sign)
{
    // Exactly 16 ASCII letters or digits; the pattern is static, so it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{16}$"));
    return pattern.match(sign).hasMatch();
}

} // namespace

QJsonObject refusal(int ret, const QString &errorDesc)
{
    // A refusal has only the two envelope fields, with ret non-zero.
    return QJsonObject{{QStringLiteral("ret"), ret}, {QStringLiteral("errorDesc"), errorDesc}};
}

Commands::Commands(const DataSet &data, State &state)
    : m_data(data)
    , m_state(state)
    , m_version(data.version())
{}

void Commands::setVersionAnswer(const VersionAnswer &answer)
{
    std::lock_guard lock(m_versionMutex);
    m_version = answer;
}

VersionAnswer Commands::versionAnswer() const
{
    // A copy is returned, so the caller reads it after the lock is released.
    std::lock_guard lock(m_versionMutex);
    return m_version;
}

// Maps a message code to a member handler, or to null for any unknown code. 1001 and 1003 are
// absent because handle serves them itself: 1001 before any session exists and 1003 with its own
// reply type.
Commands::Handler Commands::handlerOf(int msgCode)
{
    switch (msgCode) {
    case 1007:
        return &Commands::logout;
    case 1009:
        return &Commands::verificationCode;
    case 1005:
        return &Commands::registration;
    case 1021:
        return &Commands::newsPage;
    case 1023:
        return &Commands::articleDetail;
    case 1027:
        return &Commands::adverts;
    case 1031:
        return &Commands::deleteArticle;
    case 1043:
        return &Commands::counters;
    case 1101:
        return &Commands::praiseOrTread;
    case 1109:
        return &Commands::feedback;
    case 1141:
        return &Commands::versionCheck;
    case 1185:
        return &Commands::startImage;
    case 1205:
        return &Commands::taskList;
    case 1207:
        return &Commands::awardPoints;
    case 1209:
        return &Commands::scoreAndTasks;
    case 1217:
        return &Commands::hitCount;
    case 1219:
        return &Commands::menuEntries;
    case 1221:
        return &Commands::bookCategories;
    case 1223:
        return &Commands::bookList;
    case 1301:
        return &Commands::topicPage;
    default:
        return nullptr;
    }
}

CommandReply Commands::handle(const CommandRequest &request)
{
    // The header's session id is echoed in every reply, refusals included, except where sign-in or
    // login hand out a new one.
    const QString sessionId = request.header.value(QLatin1String("sessionId")).toString();
    // The protocol version must be exactly "1.0"; any other value, or none, is refused with ret 1.
    if (request.header.value(QLatin1String("version")).toString() != QLatin1String("1.0"))
        return {sessionId, refusal(1, QStringLiteral("协议版本不支持"))};
    const QString sign = request.body.value(QLatin1String("sign")).toString();
    // The sign must match the 16-character pattern, and when a required sign is set it must also
    // equal that sign.
    if (!validSign(sign) || (!m_requiredSign.isEmpty() && sign != m_requiredSign))
        return {sessionId, refusal(1, QStringLiteral("客户端标识无效"))};
    // Sign-in is served before the session lookup because it is what creates the session.
    if (request.msgCode == 1001)
        return signIn(request);
    const std::optional<int> user = m_state.userOfSession(sessionId);
    // Every later command needs a live session; a missing or ended one gives ret 2.
    if (!user)
        return {sessionId, refusal(2, QStringLiteral("会话已失效,请重新登录"))};
    // Login runs inside the session from sign-in and may answer with a different session id.
    if (request.msgCode == 1003)
        return login(request, *user);
    const Handler handler = handlerOf(request.msgCode);
    if (!handler)
        return {sessionId, refusal(1, QStringLiteral("不支持的命令%1").arg(request.msgCode))};
    return {sessionId, (this->*handler)(request, *user)};
}

CommandReply Commands::signIn(const CommandRequest &request)
{
    const QString sn = text(request.body.value(QLatin1String("sn")));
    // A missing type reads as -1.
    const int type = int(number(request.body.value(QLatin1String("type")), -1));
    if (sn.isEmpty() || !isLoginType(type))
        return {QString(), refusal(1, QStringLiteral("签到信息不完整"))};
    const State::SignIn signIn = m_state.signIn(type, sn);
    // The reply gives the new session's id, which the client then sends in its header.
    return {signIn.sessionId, success({{QStringLiteral("userId"), signIn.userId}})};
}

CommandReply Commands::login(const CommandRequest &request, int userId)
{
    Q_UNUSED(userId)
    const QString sessionId = request.header.value(QLatin1String("sessionId")).toString();
    const int type = int(number(request.body.value(QLatin1String("type")), -1));
    const QString uid = text(request.body.value(QLatin1String("uid")));
    // Types of zero or below are refused before isLoginType is asked.
    if (type <= 0 || !isLoginType(type) || uid.isEmpty())
        return {sessionId, statusReply(1, QStringLiteral("登录信息不完整"))};
    // Only own-account logins are checked against a password, which is sent as "token"; other
    // types are accepted on their uid alone.
    if (type == int(LoginType::OwnAccount)) {
        switch (m_state.checkOwnLogin(uid, text(request.body.value(QLatin1String("token"))))) {
        case OwnLogin::UnknownUser:
            return {sessionId, statusReply(1, QStringLiteral("用户不存在"))};
        case OwnLogin::WrongPassword:
            return {sessionId, statusReply(2, QStringLiteral("用户名或密码错误"))};
        case OwnLogin::Accepted:
            break;
        }
    }
    const State::SignIn signIn =
        m_state.login(sessionId, type, uid, text(request.body.value(QLatin1String("nickName"))));
    // The session id returned by State replaces the one in the request.
    return {signIn.sessionId, statusReply(0, QStringLiteral("登录成功"), {{QStringLiteral("userId"), signIn.userId}})};
}

QJsonObject Commands::logout(const CommandRequest &request, int)
{
    // Ends the session named in the header; the reply is a success whatever State did.
    m_state.endSession(request.header.value(QLatin1String("sessionId")).toString());
    return success();
}

QJsonObject Commands::verificationCode(const CommandRequest &request, int)
{
    // The code is tied to the requesting session; registration passes that same session id so
    // State can check the code.
    return success({{QStringLiteral("code"),
                     m_state.issueVerificationCode(request.header.value(QLatin1String("sessionId")).toString())}});
}

QJsonObject Commands::registration(const CommandRequest &request, int)
{
    const QJsonObject &b = request.body;
    switch (m_state.registerAccount(request.header.value(QLatin1String("sessionId")).toString(),
                                    text(b.value(QLatin1String("uid"))), text(b.value(QLatin1String("tel"))),
                                    text(b.value(QLatin1String("pwd"))), text(b.value(QLatin1String("code"))))) {
    // Status codes: 4 registered, 2 wrong code, 1 name taken; BadInput, and any outcome not
    // listed, fall through to status 3.
    case Registration::Registered:
        return statusReply(4, QStringLiteral("注册成功"));
    case Registration::BadCode:
        return statusReply(2, QStringLiteral("验证码错误"));
    case Registration::NameTaken:
        return statusReply(1, QStringLiteral("用户名已存在"));
    case Registration::BadInput:
        break;
    }
    return statusReply(3, QStringLiteral("用户名、手机号或密码格式不正确"));
}

QJsonObject Commands::listItem(const Article &a, const QString &base) const
{
    // Praise and hit counts are the data set's base figures plus the deltas kept in State.
    QJsonObject o{{QStringLiteral("articleId"), a.id},
                  {QStringLiteral("channelId"), a.channelId},
                  {QStringLiteral("commentCount"), a.commentCount},
                  {QStringLiteral("date"), a.publish.toString(QLatin1String(kTimeFormat))},
                  {QStringLiteral("source"), a.source},
                  {QStringLiteral("sourceName"), a.sourceName},
                  {QStringLiteral("summary"), a.summary},
                  {QStringLiteral("title"), a.title},
                  {QStringLiteral("praiseCount"), a.praiseCount + m_state.praiseDelta(a.id)},
                  {QStringLiteral("url"), absolute(base, a.url)},
                  {QStringLiteral("thumbnail"), absolute(base, a.thumbnail)},
                  {QStringLiteral("type"), a.type},
                  {QStringLiteral("topicId"), a.topicId},
                  {QStringLiteral("topicName"), a.topicName},
                  {QStringLiteral("isRecommend"), a.isRecommend},
                  {QStringLiteral("hit"), a.hit + m_state.hitDelta(a.id)}};
    // The flag sends an explicit JSON null; otherwise the path is made absolute, and an empty path
    // stays empty.
    o.insert(QStringLiteral("smallImg"),
             a.smallImgNull ? QJsonValue(QJsonValue::Null) : QJsonValue(absolute(base, a.smallImg)));
    return o;
}

QJsonObject Commands::detailItem(const Article &a, const QString &base) const
{
    // The content has the host marker replaced by the request's base, and "url" comes from
    // originalUrl rather than url.
    return {{QStringLiteral("articleId"), a.id},
            {QStringLiteral("content"), withHost(a.content, base)},
            {QStringLiteral("summary"), a.summary},
            {QStringLiteral("title"), a.title},
            {QStringLiteral("date"), a.publish.toString(QLatin1String(kTimeFormat))},
            {QStringLiteral("url"), absolute(base, a.originalUrl)},
            {QStringLiteral("channelId"), a.channelId},
            {QStringLiteral("sourceName"), a.sourceName},
            {QStringLiteral("source"), a.source}};
}

QJsonObject Commands::bookItem(const Article &a, const QString &base, bool withListFields) const
{
    QJsonObject o{{QStringLiteral("articleId"), a.id},
                  {QStringLiteral("channelId"), a.channelId},
                  {QStringLiteral("title"), a.title},
                  {QStringLiteral("author"), a.author},
                  {QStringLiteral("isRecommend"), a.isRecommend},
                  {QStringLiteral("summary"), a.summary},
                  {QStringLiteral("listImg"), absolute(base, a.thumbnail)},
                  {QStringLiteral("smallImg"), absolute(base, a.smallImg)},
                  {QStringLiteral("date"), a.publish.toString(QLatin1String(kTimeFormat))},
                  {QStringLiteral("source"), a.source},
                  {QStringLiteral("sourceName"), a.sourceName},
                  {QStringLiteral("type"), a.type},
                  {QStringLiteral("url"), absolute(base, a.url)},
                  {QStringLiteral("topicId"), a.topicId},
                  {QStringLiteral("topicName"), a.topicName}};
    // bookList passes true and bookCategories false, so only the paged list carries isTop and
    // classify.
    if (withListFields) {
        o.insert(QStringLiteral("isTop"), a.isTop);
        o.insert(QStringLiteral("classify"), a.category);
    }
    return o;
}

QJsonObject Commands::newsPage(const CommandRequest &request, int)
{
    const int channelId = int(number(request.body.value(QLatin1String("channelId"))));
    const QList<qint64> &ids = m_data.channelArticles(channelId);
    // Only the requested page of the channel's article ids is turned into items.
    const auto [first, last] = pageOf(request.body, ids.size());
    QJsonArray list;
    for (qint64 i = first; i < last; ++i)
        list << listItem(*m_data.article(ids.at(i)), request.base);
    return success({{QStringLiteral("articleList"), list}});
}

QJsonObject Commands::articleDetail(const CommandRequest &request, int userId)
{
    // The collect request shares the code; it is told apart by its field.
    if (request.body.contains(QLatin1String("collectArticles"))) {
        // The collect request carries the article id under "collectArticles"; an id that is not in
        // the data set is refused before State is touched.
        const qint64 id = number(request.body.value(QLatin1String("collectArticles")));
        if (!m_data.article(id))
            return refusal(1, QStringLiteral("文章不存在"));
        m_state.collect(userId, id);
        return success();
    }
    QJsonArray list;
    // Several ids may be sent in one comma-separated string, such as "12, 15"; empty pieces are
    // dropped, and ids with no article are left out without a refusal.
    const QStringList ids = text(request.body.value(QLatin1String("articleId"))).split(u',', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        if (const Article *a = m_data.article(id.trimmed().toLongLong()))
            list << detailItem(*a, request.base);
    }
    return success({{QStringLiteral("articleDetailList"), list}});
}

QJsonObject Commands::adverts(const CommandRequest &request, int)
{
    QJsonArray list;
    // The adverts of the requested channel, with image and link paths made absolute.
    for (const Advert &ad : m_data.adverts(int(number(request.body.value(QLatin1String("channelId")))))) {
        list << QJsonObject{{QStringLiteral("articleId"), ad.articleId},
                            {QStringLiteral("imageUrl"), absolute(request.base, ad.imagePath)},
                            {QStringLiteral("title"), ad.title},
                            {QStringLiteral("url"), absolute(request.base, ad.urlPath)},
                            {QStringLiteral("type"), ad.type}};
    }
    return success({{QStringLiteral("imageList"), list}});
}

QJsonObject Commands::deleteArticle(const CommandRequest &request, int userId)
{
    // The reply is a success whatever State does with the id.
    m_state.deleteArticle(userId, number(request.body.value(QLatin1String("articleIdDel"))));
    return success();
}

QJsonObject Commands::counters(const CommandRequest &request, int)
{
    const Article *a = m_data.article(number(request.body.value(QLatin1String("articleId"))));
    if (!a)
        return refusal(1, QStringLiteral("文章不存在"));
    // The tread delta is added to the stored hateCount, so "hate" and "tread" count the same vote.
    return success({{QStringLiteral("commentCount"), a->commentCount},
                    {QStringLiteral("praiseCount"), a->praiseCount + m_state.praiseDelta(a->id)},
                    {QStringLiteral("hateCount"), a->hateCount + m_state.treadDelta(a->id)},
                    {QStringLiteral("hit"), a->hit + m_state.hitDelta(a->id)}});
}

QJsonObject Commands::praiseOrTread(const CommandRequest &request, int userId)
{
    // If both fields are present, praise wins.
    const bool praise = request.body.contains(QLatin1String("loveArticles"));
    if (!praise && !request.body.contains(QLatin1String("hateArticles")))
        return refusal(1, QStringLiteral("参数错误"));
    const qint64 id =
        number(request.body.value(praise ? QLatin1String("loveArticles") : QLatin1String("hateArticles")));
    if (!m_data.article(id))
        return refusal(1, QStringLiteral("文章不存在"));
    // State refuses a second vote by the same user on the same article, whichever kind it is.
    if (!m_state.vote(userId, id, praise ? State::Vote::Praise : State::Vote::Tread))
        return refusal(1, QStringLiteral("您已经评价过这篇文章"));
    return success();
}

QJsonObject Commands::feedback(const CommandRequest &request, int userId)
{
    // After trimming, feedback must be 1 to 500 UTF-16 code units.
    const QString comment = text(request.body.value(QLatin1String("comment"))).trimmed();
    if (comment.isEmpty())
        return refusal(1, QStringLiteral("反馈内容不能为空"));
    if (comment.size() > 500)
        return refusal(1, QStringLiteral("反馈内容太长"));
    m_state.addFeedback(userId, comment);
    return success();
}

QJsonObject Commands::versionCheck(const CommandRequest &request, int)
{
    const VersionAnswer answer = versionAnswer();
    // The client's number is compared with the dotted latest version reduced to digits: client 122
    // against "1.2.3" (123) means an update is offered.
    const bool newer = number(request.body.value(QLatin1String("version"))) < versionNumber(answer.latest);
    // The description and the force flag are sent only when an update is offered; otherwise they
    // are empty and false.
    return success({{QStringLiteral("updateRet"), newer},
                    {QStringLiteral("desc"), newer ? answer.desc : QString()},
                    {QStringLiteral("force"), newer && answer.force}});
}

QJsonObject Commands::startImage(const CommandRequest &request, int)
{
    const QStringList &images = m_data.startImages();
    // With no start images the reply has no imageUrl field at all.
    if (images.isEmpty())
        return success();
    const qint64 index = qMax<qint64>(0, number(request.body.value(QLatin1String("index"))));
    // Negative indexes count as 0, and the index wraps by the number of images: with 3 images,
    // index 7 gives image 1.jpg under the base.
    return success({{QStringLiteral("imageUrl"),
                     QStringLiteral("%1/images/start/%2.jpg").arg(request.base).arg(index % images.size())}});
}

QJsonObject Commands::taskList(const CommandRequest &, int userId)
{
    QJsonArray list;
    for (const TaskProgress &task : m_state.tasks(userId)) {
        list << QJsonObject{{QStringLiteral("taskDesc"), task.desc},
                            {QStringLiteral("taskFinish"), task.done},
                            {QStringLiteral("taskLimit"), task.limit},
                            {QStringLiteral("taskScore"), QString::number(task.score)}};
    }
    return success({{QStringLiteral("taskList"), list}});
}

QJsonObject Commands::awardPoints(const CommandRequest &request, int userId)
{
    const Award award = m_state.award(userId, int(number(request.body.value(QLatin1String("scoreType")))),
                                      number(request.body.value(QLatin1String("articleId"))));
    // A task whose points for the day are used up gets status 0 with score 0; a credited award
    // gets status 1 and the points in both msg and score.
    if (!award.credited)
        return statusReply(0, QStringLiteral("今日该任务积分已满"), {{QStringLiteral("score"), 0}});
    return statusReply(1, QStringLiteral("积分+%1").arg(award.score), {{QStringLiteral("score"), award.score}});
}

QJsonObject Commands::scoreAndTasks(const CommandRequest &, int userId)
{
    // The user's total score and the count State reports as open tasks.
    return success(
        {{QStringLiteral("score"), m_state.score(userId)}, {QStringLiteral("notFinish"), m_state.openTasks(userId)}});
}

QJsonObject Commands::hitCount(const CommandRequest &request, int)
{
    const qint64 id = number(request.body.value(QLatin1String("articleId")));
    // Reads count as hits; shares and advert pages are accepted and not shown anywhere.
    if (number(request.body.value(QLatin1String("type"))) == 0 && m_data.article(id))
        m_state.hit(id, int(qBound(qint64(1), number(request.body.value(QLatin1String("count")), 1), qint64(10))));
    return success();
}

QJsonObject Commands::menuEntries(const CommandRequest &request, int)
{
    QJsonArray list;
    for (const MenuEntry &entry : m_data.menu()) {
        list << QJsonObject{{QStringLiteral("channelId"), entry.channelId},
                            {QStringLiteral("menuName"), entry.menuName},
                            {QStringLiteral("imgUrl"), absolute(request.base, entry.imgPath)},
                            {QStringLiteral("type"), entry.type},
                            {QStringLiteral("url"), absolute(request.base, entry.urlPath)}};
    }
    // "has" is always 1, even when the menu is empty.
    return success({{QStringLiteral("has"), 1}, {QStringLiteral("menuList"), list}});
}

QJsonObject Commands::bookCategories(const CommandRequest &request, int)
{
    // Only the book channel has categories; any other channel gets an empty list and an empty map,
    // not a refusal.
    if (number(request.body.value(QLatin1String("channelId"))) != DataSet::kBookChannel)
        return success({{QStringLiteral("classify"), QJsonArray()}, {QStringLiteral("map"), QJsonObject()}});
    QJsonArray classify;
    QJsonObject map;
    // The classify array keeps the data set's category order, and map lists each category's books
    // under its name.
    for (const QString &category : m_data.bookCategories()) {
        classify << category;
        QJsonArray items;
        for (qint64 id : m_data.books(category))
            items << bookItem(*m_data.article(id), request.base, false);
        map.insert(category, items);
    }
    return success({{QStringLiteral("classify"), classify}, {QStringLiteral("map"), map}});
}

QJsonObject Commands::bookList(const CommandRequest &request, int)
{
    QJsonArray list;
    // Other channels get an empty list; the book channel is paged like the news lists.
    if (number(request.body.value(QLatin1String("channelId"))) == DataSet::kBookChannel) {
        const QList<qint64> &ids = m_data.bookList();
        const auto [first, last] = pageOf(request.body, ids.size());
        for (qint64 i = first; i < last; ++i)
            list << bookItem(*m_data.article(ids.at(i)), request.base, true);
    }
    return success({{QStringLiteral("articleList"), list}});
}

QJsonObject Commands::topicPage(const CommandRequest &request, int)
{
    const Topic *topic = m_data.topic(int(number(request.body.value(QLatin1String("topicId")))));
    if (!topic)
        return refusal(1, QStringLiteral("专题不存在"));
    QJsonArray classify;
    QJsonObject map;
    // Section names and their article lists are parallel lists matched by index s.
    for (int s = 0; s < topic->sections.size(); ++s) {
        classify << topic->sections.at(s);
        QJsonArray items;
        for (qint64 id : topic->sectionArticles.at(s)) {
            const Article &a = *m_data.article(id);
            items << QJsonObject{{QStringLiteral("articleId"), a.id},
                                 {QStringLiteral("summary"), a.summary},
                                 {QStringLiteral("author"), a.author},
                                 {QStringLiteral("title"), a.title},
                                 {QStringLiteral("source"), a.source},
                                 {QStringLiteral("sourceName"), a.sourceName},
                                 {QStringLiteral("smallImg"), absolute(request.base, a.smallImg)},
                                 {QStringLiteral("url"), absolute(request.base, a.url)},
                                 {QStringLiteral("type"), a.type},
                                 {QStringLiteral("date"), a.publish.toString(QLatin1String(kTimeFormat))}};
        }
        map.insert(topic->sections.at(s), items);
    }
    // The content and title images are built from the topic id: a topic with id 7 gets
    // images/topic/7_content.jpg and 7_title.jpg under the base.
    return success(
        {{QStringLiteral("classify"), classify},
         {QStringLiteral("map"), map},
         {QStringLiteral("contentImg"),
          QStringLiteral("%1/images/topic/%2_content.jpg").arg(request.base).arg(topic->id)},
         {QStringLiteral("titleImg"), QStringLiteral("%1/images/topic/%2_title.jpg").arg(request.base).arg(topic->id)},
         {QStringLiteral("descr"), topic->descr},
         {QStringLiteral("topicName"), topic->name}});
}

} // namespace sample
