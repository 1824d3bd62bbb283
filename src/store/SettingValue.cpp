/*
 * Saves the settings record as a keyed archive in the documents directory and reads it back.
 * readSettingValue and writeSettingValue go through KeyedArchiver, and the two coder methods give
 * each field its own key.
 */
#include "store/SettingValue.h"

#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"

#include <QDir>

QString SettingValue::archivePath()
{
    return QDir(Sandbox::documentsDirectory()).filePath(QStringLiteral("settingValue.archiver"));
}

std::optional<SettingValue> SettingValue::readSettingValue()
{
    return KeyedArchiver::unarchiveObjectWithFile<SettingValue>(archivePath());
}

bool SettingValue::writeSettingValue(const SettingValue &record)
{
    return KeyedArchiver::archiveRootObject(record, archivePath());
}

QString SettingValue::description() const
{
    // A null themeId is printed as "(null)" so it can be told apart from an empty id. fontSize is
    // not part of the text.
    return QStringLiteral("isShowImage=%1,isNightMode=%2,isAllOfflineDownload=%3,offlineDownloadMode=%4,themeId=%5")
        .arg(int(isShowImage))
        .arg(int(isNightMode))
        .arg(int(isAllOfflineDownload))
        .arg(offlineDownloadMode)
        .arg(themeId.isNull() ? QStringLiteral("(null)") : themeId);
}

void SettingValue::encodeWithCoder(KeyedArchive &coder) const
{
    coder.encodeBool(QStringLiteral("isShowImage"), isShowImage);
    coder.encodeBool(QStringLiteral("isNightMode"), isNightMode);
    coder.encodeBool(QStringLiteral("isAllOfflineDownload"), isAllOfflineDownload);
    coder.encodeInt64(QStringLiteral("offlineDownloadMode"), offlineDownloadMode);
    // A null themeId is not written at all, which is why decoding checks for the key before
    // reading it.
    if (!themeId.isNull())
        coder.encodeObject(QStringLiteral("themeId"), themeId);
    coder.encodeDouble(QStringLiteral("fontSize"), fontSize);
}

void SettingValue::initWithCoder(const KeyedArchive &coder)
{
    isShowImage = coder.decodeBool(QStringLiteral("isShowImage"));
    isNightMode = coder.decodeBool(QStringLiteral("isNightMode"));
    isAllOfflineDownload = coder.decodeBool(QStringLiteral("isAllOfflineDownload"));
    // The value is stored as 64 bits and narrowed to int when read back.
    offlineDownloadMode = int(coder.decodeInt64(QStringLiteral("offlineDownloadMode")));
    // When the key is missing, themeId keeps its null default.
    if (coder.containsValueForKey(QStringLiteral("themeId")))
        themeId = coder.decodeString(QStringLiteral("themeId"));
    // The value is stored as a double and narrowed back to float when read.
    fontSize = float(coder.decodeDouble(QStringLiteral("fontSize")));
}
