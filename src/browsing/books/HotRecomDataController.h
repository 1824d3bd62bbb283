#pragma once

#include "net/TessioBaseDataController.h"
#include "store/Articles.h"

#include <QJsonObject>

#include <functional>
#include <optional>

// One page of the book store's hot list.
struct HotRecomPage
{
    // The top books of a server page, for the carousel; none from the store.
    std::optional<ArticlesList> advertise;
    // The other books of a server page, or the page read from the store.
    ArticlesList bookslist;
};

// The book store's hot list (command 1223): server pages are stored before
// they are handed on, so that the store route can show them offline.
class HotRecomDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    // The page, or none with failed true; called once, on the main thread.
    using HandleBlock = std::function<void(const std::optional<HotRecomPage> &result, bool failed)>;

    explicit HotRecomDataController(QObject *parent = nullptr);

    void getBooksListDataWithChannel(qint64 channel, qint64 page, HandleBlock block, bool fromNetwork);
};
