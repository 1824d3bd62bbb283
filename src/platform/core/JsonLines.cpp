/*
 * Appends JSON objects to a log, one compact line each, and reads them back in order as variant
 * maps.
 */
#include "platform/core/JsonLines.h"

#include "platform/core/FileWriter.h"
#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

bool JsonLines::append(const QString &path, const QJsonObject &line, QString *error)
{
    // Its result is not checked; only the open below decides whether the append goes on.
    Sandbox::ownFolder(QFileInfo(path).absolutePath());
    QFile file;
    if (!FileWriter::openInPlace(file, path, QIODevice::WriteOnly | QIODevice::Append, error))
        return false;
    if (file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n') >= 0)
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QList<QVariantMap> JsonLines::read(const QString &path)
{
    QList<QVariantMap> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        // A blank or broken line parses to a document that is not an object, so it is dropped.
        const QJsonDocument line = QJsonDocument::fromJson(file.readLine());
        if (line.isObject())
            lines << line.object().toVariantMap();
    }
    return lines;
}
