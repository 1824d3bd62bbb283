#pragma once

#include <QString>

#include <optional>

class KeyedArchive;

// The reader's settings record. No copy lives in memory: every user reads
// the archive, changes the copy and writes it back whole (the last write wins).
class SettingValue
{
public:
    bool isShowImage = false;
    bool isNightMode = false;
    bool isAllOfflineDownload = false;
    int offlineDownloadMode = 0; // 0 text and images, anything else text only
    QString themeId;
    float fontSize = 0.0f; // text size in percent; 0 until the reading page stores one

    // "settingValue.archiver" in the Documents folder.
    static QString archivePath();

    // The record from the archive; none when there is no file or it cannot be decoded.
    static std::optional<SettingValue> readSettingValue();
    // Replaces the archive with the record; false when it could not be written.
    static bool writeSettingValue(const SettingValue &record);

    // "isShowImage=%d,isNightMode=%d,isAllOfflineDownload=%d,offlineDownloadMode=%d,themeId=%@"
    QString description() const;

    void encodeWithCoder(KeyedArchive &coder) const;
    void initWithCoder(const KeyedArchive &coder);
};
