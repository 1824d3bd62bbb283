#include "ui/theme/BSThemeManager.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/NotificationNames.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/ThemeImageNames.h"
#include "ui/theme/ThemePackage.h"
#include "util/TQDocumentManager.h"

#include <QFile>
#include <QLoggingCategory>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcTheme, "lanyu.theme")

namespace {

const QString kThemeIdKey = QStringLiteral("TQCurrentThemeID");
const QString kDayTheme = QStringLiteral("0");

// The leading hexadecimal digits of the text as a number (0 when there are
// none); saturates at 32 bits as a scanner of unsigned numbers does.
uint leadingHex(const QString &text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            break;
        value = qMin<quint64>(value * 16 + quint64(digit), 0xFFFFFFFFull);
    }
    return uint(value);
}

// The text's leading decimal number (0 when there is none), as a float.
double leadingFloat(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

QString colourFileOf(const QString &themeId)
{
    return TQDocumentManager::getThemePath() + QStringLiteral("/%1/themeConfig.txt").arg(themeId);
}

// The colour file at path, opened, when it is in place: a regular file (not
// a link), readable, not empty and no larger than a theme's file may be
// (one far larger is no theme's, and would cost the launch its reading). The
// open never waits, and the kind and size are checked on what was opened.
BoundedFile openColourFile(const QString &path)
{
    BoundedFile file(path, BSThemeManager::kThemeFileMaxBytes, BoundedFile::Links::Refuse);
    if (file.size() == 0)
        file.close();
    return file;
}

} // namespace

const QStringList &BSThemeColorKeys::all()
{
#define LANYU_LIST_THEME_COLOR_KEY(key) key,
    static const QStringList keys{LANYU_THEME_COLOR_KEYS(LANYU_LIST_THEME_COLOR_KEY)};
#undef LANYU_LIST_THEME_COLOR_KEY
    return keys;
}

BSThemeManager::BSThemeManager()
    : m_packagePath(QStringLiteral(":/theme.zip"))
{}

BSThemeManager *BSThemeManager::shareThemeManager()
{
    static BSThemeManager *instance = new BSThemeManager; // lives as long as the process
    return instance;
}

QString BSThemeManager::themeId()
{
    if (!m_themeId) {
        const QString stored = UserDefaults::standard().stringForKey(kThemeIdKey);
        m_themeId = stored.isNull() ? kDayTheme : stored;
    }
    return *m_themeId;
}

void BSThemeManager::setThemeId(const QString &themeId)
{
    m_themeId = themeId;
    UserDefaults::standard().setObject(themeId, kThemeIdKey);
    UserDefaults::standard().synchronize();
}

std::optional<BSThemeManager::ThemeConfig> BSThemeManager::themeConfigDic()
{
    if (!m_themeConfigDic)
        m_themeConfigDic = getThemeDic();
    return m_themeConfigDic;
}

void BSThemeManager::reset()
{
    m_themeId.reset();
    m_themeConfigDic.reset();
    m_pendingThemeId.reset();
}

void BSThemeManager::applyTheme(const QString &themeId)
{
    setThemeId(themeId);
    m_themeConfigDic = getThemeDic();
    NotificationCenter::defaultCenter().post(TQChangeThemeNotification, themeId);
}

bool BSThemeManager::isThemeInPlace(const QString &themeId)
{
    if (themeId == kDayTheme)
        return true;
    return openColourFile(colourFileOf(themeId)).isOpen();
}

void BSThemeManager::changeTheme(const QString &themeId)
{
    if (m_unpacking) {
        // One unpack at a time into the theme folder: the latest request runs
        // once the running one has finished.
        m_pendingThemeId = themeId;
        return;
    }
    if (isThemeInPlace(themeId)) {
        applyTheme(themeId);
        return;
    }
    unpackThenApply(themeId, true);
}

void BSThemeManager::restoreSelectedTheme()
{
    const QString selected = themeId();
    if (m_unpacking || isThemeInPlace(selected))
        return;
    qCWarning(lcTheme).noquote() << "the files of the selected theme" << selected << "are gone; unpacking them again";
    unpackThenApply(selected, false);
}

void BSThemeManager::unpackThenApply(const QString &themeId, bool askedByReader)
{
    m_unpacking = true;
    // The unpack starts first and the busy HUD is drawn meanwhile: the answer
    // comes back to this thread, after the HUD is up.
    Dispatch::global(this, [this, themeId, askedByReader] {
        const bool unpacked = decompressionThemeWithThemeId(themeId);
        Dispatch::main(this, [this, themeId, askedByReader, unpacked] {
            m_unpacking = false;
            if (askedByReader)
                hideHUD(); // the busy HUD serves the login flows too: only its own goes
            if (unpacked)
                applyTheme(themeId);
            else if (askedByReader)
                MRVTQCustomHUD::showWithTitle(QStringLiteral("切换失败了,请再试一次"), 1.5, MRVTQCustomHUD::Failure);
            if (m_pendingThemeId) {
                const QString next = *m_pendingThemeId;
                m_pendingThemeId.reset();
                changeTheme(next);
            }
        });
    });
    if (askedByReader)
        showHUDInWindowWithText(QStringLiteral("切换中..."));
}

bool BSThemeManager::decompressionThemeWithThemeId(const QString &themeId) const
{
    QString error;
    const bool ok = ThemePackage::unpack(m_packagePath, TQDocumentManager::getThemePath(), &error);
    if (!ok)
        qCWarning(lcTheme).noquote() << "theme" << themeId << "not unpacked:" << error;
    return ok;
}

void BSThemeManager::showHUDInWindowWithText(const QString &text)
{
    Window *window = Window::keyWindow();
    if (!m_HUD)
        m_HUD = new ProgressHUD;
    m_HUD->setLabelText(text);
    if (window)
        m_HUD->showInView(window, true);
}

void BSThemeManager::hideHUD()
{
    if (ProgressHUD *hud = m_HUD.data()) {
        m_HUD = nullptr;
        hud->hide(true);
    }
}

std::optional<BSThemeManager::ThemeConfig> BSThemeManager::getThemeConfig()
{
    const QString id = shareThemeManager()->themeId();
    std::optional<QByteArray> text;
    if (id.toInt() == 0) {
        QFile file(QStringLiteral(":/themeConfig.txt"));
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
    } else {
        // Read only what counts as the theme being in place, so that a file
        // that does not is unpacked again (restoreSelectedTheme).
        text = openColourFile(colourFileOf(id)).readAll();
    }
    if (!text)
        return std::nullopt;
    return parseThemeConfig(QString::fromUtf8(*text));
}

BSThemeManager::ThemeConfig BSThemeManager::parseThemeConfig(const QString &text)
{
    ThemeConfig config;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QStringLiteral("alpha="));
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() == 2)
            config.insert(parts.at(0), parts.at(1));
    }
    return config;
}

QVariantMap BSThemeManager::getClolorAndAlphaWithClolrUse(const QString &key)
{
    const std::optional<ThemeConfig> config = shareThemeManager()->themeConfigDic();
    if (!config)
        return {};
    const auto it = config->constFind(key);
    if (it == config->constEnd())
        return {};
    const QStringList parts = it.value().split(QLatin1Char(','));
    if (parts.size() == 1)
        return {{QStringLiteral("color"), parts.at(0)}};
    if (parts.size() == 2)
        return {{QStringLiteral("color"), parts.at(0)}, {QStringLiteral("alpha"), parts.at(1)}};
    return {};
}

QColor BSThemeManager::getColorWithColorUse(const QString &key)
{
    const QVariantMap value = getClolorAndAlphaWithClolrUse(key);
    if (!value.contains(QStringLiteral("color")))
        return QColor(Qt::transparent);
    const uint rgb = leadingHex(value.value(QStringLiteral("color")).toString());
    const double alpha =
        value.contains(QStringLiteral("alpha")) ? leadingFloat(value.value(QStringLiteral("alpha")).toString()) : 1.0;
    QColor color;
    color.setRgbF(float(((rgb >> 16) & 0xFF) / 255.0), float(((rgb >> 8) & 0xFF) / 255.0), float((rgb & 0xFF) / 255.0),
                  float(qBound(0.0, alpha, 1.0)));
    return color;
}

QString BSThemeManager::colorStrWithColorUse(const QString &key)
{
    const QVariantMap value = getClolorAndAlphaWithClolrUse(key);
    return value.contains(QStringLiteral("color")) ? value.value(QStringLiteral("color")).toString() : QString();
}

uint BSThemeManager::getThemeColor(const QString &key)
{
    if (key.isNull())
        return 0xFFFFFF;
    const std::optional<ThemeConfig> config = shareThemeManager()->themeConfigDic();
    if (!config)
        return 0xFFFFFF;
    const auto it = config->constFind(key);
    if (it == config->constEnd())
        return 0xFFFFFF;
    return leadingHex(it.value());
}

QPixmap BSThemeManager::themeImageNamed(const QString &name)
{
    // An unlisted name is one the night package was never checked for.
    if (!ThemeImageNames::isListed(name))
        qCWarning(lcTheme, "asked for the image \"%s\", which the theme does not list", qUtf8Printable(name));
    const QString id = shareThemeManager()->themeId();
    if (id.toInt() == 0)
        return Images::named(name);
    const int scale = Images::screenScale();
    const QString base = TQDocumentManager::getThemePath() + QStringLiteral("/%1/%2").arg(id, name);
    // A file far larger than any theme's is read as none.
    const auto themeFile = [&base](const QString &suffix, int fileScale) {
        return Images::fromFile(base + suffix, fileScale, kThemeFileMaxBytes);
    };
    QPixmap image = themeFile(scale >= 2 ? QStringLiteral("@%1x.png").arg(scale) : QStringLiteral(".png"), scale);
    if (image.isNull() && scale >= 2) {
        image = themeFile(QStringLiteral("@2x.png"), 2);
        if (image.isNull())
            image = themeFile(QStringLiteral(".png"), 1);
        if (image.isNull())
            image = Images::named(name);
    }
    if (image.isNull())
        qCWarning(lcTheme, "theme %s has no image \"%s\" at scale %d", qUtf8Printable(id), qUtf8Printable(name), scale);
    return image;
}
