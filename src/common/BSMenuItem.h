#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class KeyedArchive;

// One side-menu entry: a built-in one from the app's item list, or one the
// server adds (command 1219), kept in the menu-items archive so the menu shows
// it before the server answers.
//
// Texts keep "none" (a null QString) apart from the empty text: a server
// field sent as JSON null reads as "", an absent one stays none.
class BSMenuItem
{
public:
    // Kinds of entry.
    enum Type : qint64 {
        BuiltIn = 0, // dispatched by identifiter
        Link = 1,    // url opens in the in-app web page
    };

    qint64 channelId = 0; // kept and archived, not read by the menu
    QString menuName;
    QString imgUrl; // an app image name when it begins with "BoardSide", else an image address
    qint64 type = BuiltIn;
    QString url;         // the address of a link entry
    QString identifiter; // the id of a built-in entry; never archived

    // An entry of a 1219 "menuList".
    static BSMenuItem itemWithDic(const QJsonObject &dic);

    // Replaces the archive (Documents/BS/BSMenuItems) with the list, in its
    // order; false when it could not be written (the previous file stays).
    static bool insertMenuItems(const QList<BSMenuItem> &items);
    // The archived list; none when there is no archive (or it cannot be read).
    static std::optional<QList<BSMenuItem>> getMenuItems();

    void encodeWithCoder(KeyedArchive &coder) const;
    void initWithCoder(const KeyedArchive &coder);

    bool operator==(const BSMenuItem &other) const = default;
};
