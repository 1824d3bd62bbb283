#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The older settings list ("SettingMenu"): an array of row objects told apart
// by "event" ("clear", "weibo", "qq", "showpicture", "fontsize", "logout").
// The app ships it as a JSON resource; the reader's copy lives in the caches
// folder, where its rows' values may be changed.
namespace SettingMenuList {

// The caches copy, Library/Caches/SettingMenu.plist: the name the list has
// always had there, holding the JSON the app ships.
QString cachesPath();
// The list the app ships.
QString packagePath();

// The list: the caches copy, written from the package's list first when it
// is missing; the package's list when the copy cannot be read or is not a
// list of rows.
QJsonArray read();

// The first row whose "event" is the given one; empty when there is none.
QJsonObject firstRowWithEvent(const QJsonArray &list, const QString &event);

} // namespace SettingMenuList
