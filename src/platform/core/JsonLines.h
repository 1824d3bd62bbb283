#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

// Logs of one JSON object per line (the stand-in services' records of what
// they were asked to do).
namespace JsonLines {

// Appends the object as one line, creating the folder; false with *error set
// when it could not be written. Callers serialise their own appends.
bool append(const QString &path, const QJsonObject &line, QString *error = nullptr);
// The objects of the file in order; lines that are not objects are skipped.
QList<QVariantMap> read(const QString &path);

} // namespace JsonLines
