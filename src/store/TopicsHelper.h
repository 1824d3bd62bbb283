#pragma once

#include "store/Topics.h"
#include "store/VqTableHelper.h"

#include <optional>

// Table topics: the header of a topic page, or of the book store's category
// page (id -1).
class TopicsHelper : public VqTable<TopicsHelper>
{
public:
    TopicsHelper();
    explicit TopicsHelper(VqDBManager &manager);

    // The stored header; none when the id is not stored.
    std::optional<Topics> getTopicsByTopicsId(qint64 topicsId);
    // Stores the header once: a second one for the same id is refused and
    // logged ("插入专题缓存数据失败"); the first stays.
    void addTopics(const Topics &topics);

protected:
    QString tableName() const override { return QStringLiteral("topics"); }
    QString createStatement() const override;
};
