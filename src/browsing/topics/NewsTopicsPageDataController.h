#pragma once

#include "net/TessioBaseDataController.h"
#include "store/NewsTopics.h"

#include <QJsonObject>

#include <functional>
#include <optional>

// One topic page (command 1301), from the server, which also stores it for
// offline reading, or rebuilt from the store.
class NewsTopicsPageDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    // The topic, or none with failed true; called once, on the main thread.
    using HandleBlock = std::function<void(const std::optional<NewsTopics> &topic, bool failed)>;

    explicit NewsTopicsPageDataController(QObject *parent = nullptr);

    // The article id of the list row that opened the topic.
    qint64 topicsEntryId() const { return m_topicsEntryId; }
    void setTopicsEntryId(qint64 id) { m_topicsEntryId = id; }

    void getNewsTopicsDataWith(qint64 topicsId, HandleBlock block, bool network);
    void getNewsTopicsDataFromNetwork(qint64 topicsId, HandleBlock block);
    void getNewSTopicsDataFromDb(qint64 topicsId, HandleBlock block);

private:
    void storeTopic(qint64 topicsId, const NewsTopics &topic);

    qint64 m_topicsEntryId = 0;
};
