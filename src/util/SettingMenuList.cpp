#include "util/SettingMenuList.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcSettingMenu, "lanyu.util.settingmenu")

// The list in a file's bytes, or nothing when there are none or they hold
// no array.
std::optional<QJsonArray> listIn(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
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
    QString error;
    if (!FileWriter::replace(target, package.readAll(), {.maxBytes = BoundedFile::recordMaxBytes()}, &error))
        qCWarning(lcSettingMenu).noquote() << "the settings list could not be copied to the caches folder:" << error;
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
    // A copy far larger than any list the app writes is read as an unreadable one.
    if (std::optional<QJsonArray> list = listIn(BoundedFile::read(path, BoundedFile::recordMaxBytes())))
        return *list;
    QFile package(packagePath());
    if (!package.open(QIODevice::ReadOnly))
        return {};
    return listIn(package.readAll()).value_or(QJsonArray());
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
