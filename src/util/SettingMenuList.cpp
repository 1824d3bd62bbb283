#include "util/SettingMenuList.h"

#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>

#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcSettingMenu, "lanyu.util.settingmenu")

// The file's list, or nothing when it cannot be read or holds no array.
std::optional<QJsonArray> listIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

// Writes the package's bytes as the caches copy. The copy is the reader's to
// change, so it is a plain writable file, not the resource's read-only one.
void copyPackageList(const QString &target)
{
    QFile package(SettingMenuList::packagePath());
    if (!package.open(QIODevice::ReadOnly))
        return;
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(package.readAll()) < 0 || !copy.commit())
        qCWarning(lcSettingMenu) << "the settings list could not be copied to the caches folder";
}

} // namespace

namespace SettingMenuList {

QString cachesPath()
{
    return QDir(Sandbox::cachesDirectory()).filePath(QStringLiteral("SettingMenu.plist"));
}

QString packagePath()
{
    return QStringLiteral(":/SettingMenu.json");
}

QJsonArray read()
{
    const QString path = cachesPath();
    if (!QFileInfo::exists(path))
        copyPackageList(path);
    if (std::optional<QJsonArray> list = listIn(path))
        return *list;
    return listIn(packagePath()).value_or(QJsonArray());
}

QJsonObject firstRowWithEvent(const QJsonArray &list, const QString &event)
{
    for (const QJsonValue &row : list) {
        if (row.toObject().value(QLatin1String("event")).toString() == event)
            return row.toObject();
    }
    return {};
}

} // namespace SettingMenuList
