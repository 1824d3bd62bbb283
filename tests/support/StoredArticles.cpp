/*
 * Asks the store for a channel's first 20 articles and waits until the callback has copied them
 * into rows.
 */
#include "support/StoredArticles.h"

#include "store/ArticlesHelper.h"
#include "support/ScreenDriver.h"

bool lanyu::test::storedFirstPage(qint64 channel, ArticlesList *rows)
{
    bool listed = false;
    ArticlesHelper().listArticlesByChannelid(channel, ArticlesPtr(), 20, Store::noOwner, [&](const ArticlesList &list) {
        *rows = list;
        listed = true;
    });
    return waitFor([&] { return listed; });
}
