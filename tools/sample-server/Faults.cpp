/*
 * Keeps the pending injected faults and the request log behind one mutex, so the server's worker
 * threads can add, match and count down faults and append log entries at the same time. Fault
 * kinds convert to and from their wire names through one table, which toJson uses when faults are
 * listed. take scans faults in the order they were added and fires the first one that matches.
 * record stamps each entry with a rising sequence number, which log filters on.
 */
#include "Faults.h"

#include <array>
#include <utility>

namespace sample {
namespace {

// Once the log holds more entries than this, record drops the oldest one.
constexpr int kLogLimit = 5000;

// Serves lookups in both directions; a Kind without an entry here gets an empty name from nameOf
// and cannot be parsed by kindFromName.
constexpr std::array<std::pair<Fault::Kind, const char *>, 11> kNames{{
    {Fault::Kind::Delay, "delay"},
    {Fault::Kind::Drop, "drop"},
    {Fault::Kind::HttpError, "http"},
    {Fault::Kind::BadJson, "badJson"},
    {Fault::Kind::WrongType, "wrongType"},
    {Fault::Kind::EmptyBody, "emptyBody"},
    {Fault::Kind::Ret, "ret"},
    {Fault::Kind::Truncate, "truncate"},
    {Fault::Kind::Body, "body"},
    {Fault::Kind::Redirect, "redirect"},
    {Fault::Kind::NoRange, "noRange"},
}};

} // namespace

std::optional<Fault::Kind> Fault::kindFromName(const QString &name)
{
    for (const auto &[kind, text] : kNames) {
        if (name == QLatin1String(text))
            return kind;
    }
    return std::nullopt;
}

QString Fault::nameOf(Kind kind)
{
    for (const auto &[k, text] : kNames) {
        if (k == kind)
            return QLatin1String(text);
    }
    return {};
}

QJsonObject Fault::toJson() const
{
    QJsonObject o{{QStringLiteral("kind"), nameOf(kind)},
                  {QStringLiteral("msgCode"), msgCode},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("count"), remaining},
                  {QStringLiteral("delayMs"), delayMs},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("ret"), ret}};
    if (errorDesc)
        o.insert(QStringLiteral("errorDesc"), *errorDesc);
    if (kind == Kind::Body)
        o.insert(QStringLiteral("body"), body);
    if (sessionId)
        o.insert(QStringLiteral("sessionId"), *sessionId);
    if (kind == Kind::Redirect)
        o.insert(QStringLiteral("location"), location);
    return o;
}

void Faults::add(const Fault &fault)
{
    std::lock_guard lock(m_mutex);
    m_faults << fault;
}

void Faults::clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

QJsonArray Faults::pending() const
{
    std::lock_guard lock(m_mutex);
    QJsonArray list;
    for (const Fault &f : m_faults)
        list << f.toJson();
    return list;
}

std::optional<Fault> Faults::take(int msgCode, const QString &path)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // A fault with a message code matches only that command; otherwise its path is a prefix
        // and an empty path matches anything. For example, path "/img" matches "/img/a.png".
        const bool matches =
            it->msgCode != 0 ? it->msgCode == msgCode : (it->path.isEmpty() || path.startsWith(it->path));
        if (!matches)
            continue;
        // The copy is taken before the count goes down, and the function returns right after
        // erase, because erase leaves the iterator unusable.
        Fault fired = *it;
        if (--it->remaining <= 0)
            m_faults.erase(it);
        return fired;
    }
    return std::nullopt;
}

void Faults::record(QJsonObject entry)
{
    std::lock_guard lock(m_mutex);
    // The sequence starts at 1 and clearLog does not reset it, so a client polling with its last
    // seen seq keeps getting only newer entries.
    entry.insert(QStringLiteral("seq"), ++m_seq);
    m_log << entry;
    if (m_log.size() > kLogLimit)
        m_log.removeFirst();
}

QJsonArray Faults::log(int msgCode, qint64 sinceSeq) const
{
    std::lock_guard lock(m_mutex);
    QJsonArray list;
    for (const QJsonObject &entry : m_log) {
        // With sinceSeq 0, every entry passes this test.
        if (entry.value(QLatin1String("seq")).toInteger() <= sinceSeq)
            continue;
        // Entries without a msgCode, such as data-host requests, read as 0, so they are left out
        // whenever a code is given.
        if (msgCode != 0 && entry.value(QLatin1String("msgCode")).toInt() != msgCode)
            continue;
        list << entry;
    }
    return list;
}

void Faults::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

} // namespace sample
