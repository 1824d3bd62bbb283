#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"

#include "browsing/BrowsingLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Clock.h"
#include "platform/core/FileWriter.h"
#include "util/TQDocumentManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// A channel is keyed by its decimal text, so channel 42 has the key "42".
QString keyOf(qint64 channelId)
{
    return QString::number(channelId);
}

// Seconds since 1970 with six decimals, the way the file keeps them.
QString nowText(double *now)
{
    *now = double(Clock::currentMSecsSinceEpoch()) / 1000.0;
    // "%f" writes six decimals: a clock of 5000123 ms becomes "5000.123000". The same value goes
    // out through now, so the comparison and the stored stamp agree.
    return QString::asprintf("%f", *now);
}

} // namespace

QString HPNewsContentLastRefreshOperation::filePath()
{
    return QDir(TQDocumentManager::tessoGetCache()).filePath(QStringLiteral("HPNewsContentLastRefresh.plist"));
}

QByteArray HPNewsContentLastRefreshOperation::writePropertyList(const Dictionary &dictionary)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // A negative indent makes the writer indent with tabs.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("dict"));
    // Every value is written as a string element, so a round trip keeps it as text. QMap walks its
    // keys in sorted order, so the entries are written in key order.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        xml.writeTextElement(QStringLiteral("key"), it.key());
        xml.writeTextElement(QStringLiteral("string"), it.value());
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

std::optional<HPNewsContentLastRefreshOperation::Dictionary>
HPNewsContentLastRefreshOperation::readPropertyList(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    // The root must be plist, and its first child element must be dict.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    Dictionary dictionary;
    // Pairs of <key> and a scalar value; anything else is not our dictionary.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement())
            return std::nullopt;
        const QStringView kind = xml.name();
        if (kind != QLatin1String("string") && kind != QLatin1String("real") && kind != QLatin1String("integer"))
            return std::nullopt;
        // When a key appears twice, the later value replaces the earlier one. Real and integer
        // values are kept as their raw text.
        dictionary.insert(key, xml.readElementText());
    }
    if (xml.hasError())
        return std::nullopt;
    // Only whitespace and the closing elements may follow the dictionary.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() || (xml.isCharacters() && !xml.isWhitespace()))
            return std::nullopt;
    }
    if (xml.hasError())
        return std::nullopt;
    return dictionary;
}

bool HPNewsContentLastRefreshOperation::save(const Dictionary &dictionary)
{
    QDir().mkpath(TQDocumentManager::tessoGetCache());
    QString error;
    // The write is capped at the record size limit. A failure is logged and returns false, and no
    // caller here checks that result.
    if (FileWriter::replace(filePath(), writePropertyList(dictionary), {.maxBytes = BoundedFile::recordMaxBytes()},
                            &error))
        return true;
    qCWarning(lcBrowsing).noquote() << "the refresh times could not be written:" << error;
    return false;
}

std::optional<HPNewsContentLastRefreshOperation::Dictionary>
HPNewsContentLastRefreshOperation::getSettingDataArray() const
{
    // If this save fails, the read below fails too and the caller gets none.
    if (!QFile::exists(filePath()))
        save({});
    // One far larger than any the app writes is read as an unreadable one.
    const std::optional<QByteArray> data = BoundedFile::read(filePath(), BoundedFile::recordMaxBytes());
    if (!data)
        return std::nullopt;
    return readPropertyList(*data);
}

bool HPNewsContentLastRefreshOperation::enoughTimeToRefreshWith(qint64 channelId) const
{
    std::optional<Dictionary> dictionary = getSettingDataArray();
    if (!dictionary)
        return true;
    double now = 0;
    const QString stamp = nowText(&now);
    const QString key = keyOf(channelId);
    // A channel with no entry is due: its first check records the present time and answers yes.
    if (dictionary->contains(key)) {
        // A text that is not a number reads as 0, as a very old refresh.
        const double stored = dictionary->value(key).trimmed().toDouble();
        // With 1000.0 stored, a check at 2500 gives 1500 < 1800, which answers no and writes
        // nothing; a check at 2900 gives 1900 and records the new stamp. A clock that has gone
        // back (now <= stored) also answers no.
        if (now <= stored || now - stored < kMinimumInterval)
            return false;
    }
    dictionary->insert(key, stamp);
    save(*dictionary);
    return true;
}

void HPNewsContentLastRefreshOperation::refreshLastRefreshTimeWith(qint64 channelId) const
{
    std::optional<Dictionary> dictionary = getSettingDataArray();
    if (!dictionary)
        return;
    double now = 0;
    // No interval check here: the present time always replaces the stored one.
    dictionary->insert(keyOf(channelId), nowText(&now));
    save(*dictionary);
}
