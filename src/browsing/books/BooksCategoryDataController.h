#pragma once

#include "net/TessioBaseDataController.h"
#include "store/NewsTopics.h"

#include <functional>
#include <optional>

// The book store's categories (command 1221): every book of the channel in
// named categories. Server replies are stored (the books with their category
// and place, the names as the topics record of id -1) for the store route.
class BooksCategoryDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    static constexpr qint64 kCategoriesTopicsId = -1;

    // The categories, or none with failed true; called once, on the main thread.
    using HandleBlock = std::function<void(const std::optional<NewsTopics> &categories, bool failed)>;

    explicit BooksCategoryDataController(QObject *parent = nullptr);

    void getBooksCategoryDataWithChannel(qint64 channel, qint64 page, HandleBlock block, bool fromNetwork);
    void getBooksCategoryDataFromNetwork(qint64 channel, qint64 page, HandleBlock block);
    // Every stored book of the channel; the page is not used.
    void getBooksCategoryDataFromDB(qint64 channel, qint64 page, HandleBlock block);
};
