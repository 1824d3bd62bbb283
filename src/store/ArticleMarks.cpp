#include "store/ArticleMarks.h"

#include "platform/core/Clock.h"
#include "store/ArticlesHelper.h"

namespace {

// A set mark is the time of the action; a cleared one the epoch.
QDateTime markOf(bool on)
{
    return on ? Clock::now() : QDateTime::fromSecsSinceEpoch(0);
}

void writeMark(const ArticlesPtr &article, QDateTime Articles::*mark, const QString &column, bool on,
               Store::Owner owner, ArticleMarks::Done done)
{
    if (!article) {
        if (done)
            owner.deliver([done] { done(false); });
        return;
    }
    (*article).*mark = markOf(on);
    ArticlesHelper().update(article, column, std::move(owner), std::move(done));
}

} // namespace

namespace ArticleMarks {

void markRead(const ArticlesPtr &article)
{
    if (!article)
        return;
    // The writes queued from the lookup's block reach the store in this
    // order, so the read time lands in the row added just before it. The
    // block holds the record, not a screen.
    ArticlesHelper().findArticlesById(article->id, Store::noOwner, [article](const ArticlesPtr &stored) {
        ArticlesHelper table;
        const auto stamp = [&] {
            article->hasRead = Clock::now();
            table.update(article, QStringLiteral("hasRead"), Store::noOwner);
        };
        if (!stored) {
            table.addArticles(article, Store::noOwner);
            stamp();
            table.updateArticles(article, Store::noOwner);
        } else {
            table.updateArticles(article, Store::noOwner);
            stamp();
        }
    });
}

void clearRead(const ArticlesPtr &article)
{
    if (!article)
        return;
    article->hasRead = QDateTime();
    ArticlesHelper().updateClearHasreadById(article->id, Store::noOwner);
}

void setCollected(const ArticlesPtr &article, bool on, Store::Owner owner, Done done)
{
    writeMark(article, &Articles::iscollect, QStringLiteral("iscollect"), on, std::move(owner), std::move(done));
}

void setReadLater(const ArticlesPtr &article, bool on, Store::Owner owner, Done done)
{
    writeMark(article, &Articles::isreadlater, QStringLiteral("isreadlater"), on, std::move(owner), std::move(done));
}

void setLiked(const ArticlesPtr &article, bool on, Store::Owner owner, Done done)
{
    writeMark(article, &Articles::islike, QStringLiteral("islike"), on, std::move(owner), std::move(done));
}

} // namespace ArticleMarks
