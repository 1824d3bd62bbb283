/*
 * Turns server side-menu entries into BSMenuItem values and stores the whole list in one keyed
 * archive at TQDocumentManager's menu path. Integers are always encoded; texts are encoded only
 * when not null, and a present key decodes to a non-null string, so a null text comes back null
 * and an empty one comes back empty. identifiter is never encoded and is cleared on decode.
 */
#include "common/BSMenuItem.h"

#include "common/CommonLog.h"
#include "platform/core/KeyedArchive.h"
#include "util/JsonFields.h"
#include "util/TQDocumentManager.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace {

const QString kChannelIdKey = QStringLiteral("channelId");
const QString kMenuTypeKey = QStringLiteral("type");
const QString kImgUrlKey = QStringLiteral("imgUrl");
const QString kUrlKey = QStringLiteral("url");
const QString kMenuNameKey = QStringLiteral("menuName");

void encodeText(KeyedArchive &coder, const QString &key, const QString &text)
{
    // Skipping a null text leaves its key absent, which is how decodeText recognises none.
    if (!text.isNull())
        coder.encodeObject(key, text);
}

QString decodeText(const KeyedArchive &coder, const QString &key)
{
    if (!coder.containsValueForKey(key))
        return {};
    const QString text = coder.decodeString(key);
    // A key that is present means a text was stored, so a null decode becomes "" rather than none.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

BSMenuItem BSMenuItem::itemWithDic(const QJsonObject &dic)
{
    BSMenuItem item;
    item.channelId = JsonFields::integerValue(dic.value(kChannelIdKey));
    item.menuName = JsonFields::presentText(dic.value(kMenuNameKey));
    item.imgUrl = JsonFields::presentText(dic.value(kImgUrlKey));
    item.type = JsonFields::integerValue(dic.value(kMenuTypeKey));
    item.url = JsonFields::presentText(dic.value(kUrlKey));
    return item;
}

bool BSMenuItem::insertMenuItems(const QList<BSMenuItem> &items)
{
    // The whole list is written as one root list, replacing what was there.
    if (KeyedArchiver::archiveRootList(items, TQDocumentManager::getMenuItemPath()))
        return true;
    qCWarning(lcCommon) << "the side-menu entries could not be archived";
    return false;
}

std::optional<QList<BSMenuItem>> BSMenuItem::getMenuItems()
{
    const QString path = TQDocumentManager::getMenuItemPath();
    // A missing file gives none silently; an unreadable one gives none with a warning, so callers
    // cannot tell them apart.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    std::optional<QList<BSMenuItem>> items = KeyedArchiver::unarchiveListWithFile<BSMenuItem>(path);
    if (!items)
        qCWarning(lcCommon) << "the side-menu entries archive cannot be read";
    return items;
}

void BSMenuItem::encodeWithCoder(KeyedArchive &coder) const
{
    coder.encodeInteger(kChannelIdKey, channelId);
    coder.encodeInteger(kMenuTypeKey, type);
    encodeText(coder, kImgUrlKey, imgUrl);
    encodeText(coder, kUrlKey, url);
    encodeText(coder, kMenuNameKey, menuName);
}

void BSMenuItem::initWithCoder(const KeyedArchive &coder)
{
    channelId = coder.decodeInteger(kChannelIdKey);
    type = coder.decodeInteger(kMenuTypeKey);
    imgUrl = decodeText(coder, kImgUrlKey);
    url = decodeText(coder, kUrlKey);
    menuName = decodeText(coder, kMenuNameKey);
    // Cleared because it is not archived, so a decoded entry never keeps a stale id.
    identifiter.clear();
}
