#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The per-channel refresh gate: a property list in the caches folder keeps,
// for each channel id, the time of its last automatic refresh; a channel may
// refresh again once 1800 seconds have passed. The object holds nothing: all
// of its state is in the file.
class HPNewsContentLastRefreshOperation
{
public:
    using Dictionary = QMap<QString, QString>;

    static constexpr double kMinimumInterval = 1800.0;
    static QString filePath(); // Caches/HPNewsContentLastRefresh.plist

    // The file's dictionary (written empty first when there is no file), or
    // none when the file cannot be read as a dictionary of texts.
    std::optional<Dictionary> getSettingDataArray() const;
    // Whether the channel may refresh now; a yes records the present time.
    // An unreadable file answers yes every time and records nothing.
    bool enoughTimeToRefreshWith(qint64 channelId) const;
    // Records the present time for the channel whatever the last one was.
    void refreshLastRefreshTimeWith(qint64 channelId) const;

    // A property-list document of a dictionary of texts, and back; none when
    // the bytes are not one.
    static QByteArray writePropertyList(const Dictionary &dictionary);
    static std::optional<Dictionary> readPropertyList(const QByteArray &bytes);

private:
    static bool save(const Dictionary &dictionary);
};
