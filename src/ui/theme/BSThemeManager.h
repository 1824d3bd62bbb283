#pragma once

#include "platform/widgets/ProgressHUD.h"
#include "ui/theme/BSThemeColorKeys.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

// A theme as a record (id and name); the manager itself goes by id texts.
struct BSThemeModel
{
    qint64 themeId = 0;
    QString themeName;
};

// The app's current theme: "0" day (the default; colours and images from the
// app package) or "1" night (from the night package, unpacked into
// Documents/Theme on the first switch to it). Answers every themed colour and
// image. Main thread only.
class BSThemeManager : public QObject
{
    Q_OBJECT
public:
    // Colour-use key -> value text ("RRGGBB" or "RRGGBB,opacity").
    using ThemeConfig = QHash<QString, QString>;

    static BSThemeManager *shareThemeManager();

    // Switches the theme; returns at once. A switch that needs the night
    // package unpacked shows the busy HUD "切换中..." and completes later on
    // the main thread (or shows the failure HUD and changes nothing). A
    // change asked for while a package is being unpacked waits for it and
    // then runs.
    void changeTheme(const QString &themeId);
    bool isUnpacking() const { return m_unpacking; }
    // At launch: when the selected theme's files are not in place (its
    // folder was removed, or its colour file), unpacks them again as a first
    // switch does, off the main thread but without the busy HUD (the reader
    // asked for nothing); the manager then posts the change, so screens made
    // meanwhile re-skin. A failure is logged and the next launch tries again.
    void restoreSelectedTheme();
    // The most a file of an unpacked theme may hold: the package's colour
    // file is about 6 KB and its largest picture about 10 KB. One larger is
    // no theme's, and is not read.
    static constexpr qint64 kThemeFileMaxBytes = 1024 * 1024;
    // Whether a theme's files are in place: the day theme's always are (the
    // app package's); another's when its colour file is (a regular file, not
    // a link, readable, not empty and at most kThemeFileMaxBytes; a named
    // pipe there is never waited on), since an unpack puts the theme's folder
    // in place whole.
    static bool isThemeInPlace(const QString &themeId);

    // The busy HUD on the key window with the text as its label (created on
    // first use, put on the key window again at each call), and its removal.
    void showHUDInWindowWithText(const QString &text);
    void hideHUD();
    // The busy HUD while it is up, else null.
    ProgressHUD *HUD() const { return m_HUD.data(); }

    // Unpacks the night package into the theme folder; true on success. Safe
    // to call from a worker thread: it touches no field of the manager.
    bool decompressionThemeWithThemeId(const QString &themeId) const;

    // The colour table, read from the current theme's colour file while it
    // is unset (a missing file leaves it unset: the next read tries again).
    std::optional<ThemeConfig> themeConfigDic();
    std::optional<ThemeConfig> getThemeDic() const { return getThemeConfig(); }
    void setThemeConfigDic(std::optional<ThemeConfig> config) { m_themeConfigDic = std::move(config); }

    // The current id; first read from the defaults key "TQCurrentThemeID",
    // "0" when absent. The setter stores and synchronises it.
    QString themeId();
    void setThemeId(const QString &themeId);

    // The themed image: the app package's in the day theme; in another theme
    // the theme folder's "<id>/<name>@<scale>x.png" (".png" at scale 1),
    // falling back to @2x, .png and the app package's image (a file larger
    // than kThemeFileMaxBytes, or no regular file, counts as missing).
    static QPixmap themeImageNamed(const QString &name);
    // The key's colour with its opacity; the clear colour when unusable.
    static QColor getColorWithColorUse(const QString &key);
    // The "RRGGBB" part of the key's value; a null text when none.
    static QString colorStrWithColorUse(const QString &key);
    // The value split into "color" and (when given) "alpha" texts; empty
    // when the key has no value or the value has more than one comma.
    static QVariantMap getClolorAndAlphaWithClolrUse(const QString &key);
    // The value's leading hex digits as 0xRRGGBB; 0xFFFFFF for a null key or
    // one the table lacks.
    static uint getThemeColor(const QString &key);
    // Reads and parses the current theme's colour file; nullopt when it is
    // not in place (see isThemeInPlace).
    static std::optional<ThemeConfig> getThemeConfig();
    // Parses colour file text (one "key=value" per line, "alpha=" removed).
    static ThemeConfig parseThemeConfig(const QString &text);

    // Where the night package is read from (the app package's ":/theme.zip"
    // unless set; tests point it elsewhere).
    void setThemePackagePath(const QString &path) { m_packagePath = path; }
    QString themePackagePath() const { return m_packagePath; }

    // Forgets the loaded id and table so they are read again (tests give each
    // case a fresh home).
    void reset();

private:
    BSThemeManager();
    void applyTheme(const QString &themeId);
    // Unpacks the night package on the thread pool, then applies themeId
    // (or reports the failure) and runs a change asked for meanwhile.
    void unpackThenApply(const QString &themeId, bool askedByReader);

    QPointer<ProgressHUD> m_HUD;
    std::optional<QString> m_themeId;
    std::optional<ThemeConfig> m_themeConfigDic;
    QString m_packagePath;
    bool m_unpacking = false;
    std::optional<QString> m_pendingThemeId;
};
