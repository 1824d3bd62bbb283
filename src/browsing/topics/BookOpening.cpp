/*
 * Maps an article row's type to a screen and pushes it, animated, on the opener's navigation
 * stack, returning whether anything was pushed.
 */
#include "browsing/topics/BookOpening.h"

#include "browsing/topics/NewsSubjectViewController.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "store/Advertisement.h"
#include "ui/SceneNames.h"

namespace BookOpening {

bool openByType(ViewController *opener, const ArticlesPtr &article, bool topics)
{
    NavigationController *nav = opener ? opener->navigationController() : nullptr;
    // A null article, or an opener without a navigation controller, opens nothing.
    if (!article || !nav)
        return false;
    ViewController *next = nullptr;
    switch (article->type) {
    case 0:
    case 3:
        next = Scenes::make(SceneName::DetailViewController,
                            {{QStringLiteral("outArticles"), QVariant::fromValue(article)}});
        break;
    case 1: {
        Advertisement ad;
        // Rows read back from the store carry only their article id.
        ad.articleId = article->id ? article->id : article->articleId;
        ad.url = article->url;
        ad.title = article->title;
        next = Scenes::make(SceneName::MRScanWebViewController, {{QStringLiteral("ad"), QVariant::fromValue(ad)}});
        break;
    }
    case 2:
        // Type 2 opens only when topics is true; a topic page passes false, so nothing opens
        // there.
        if (topics) {
            auto *topic = new NewsSubjectViewController;
            topic->setTopicsId(article->topicId);
            topic->setEntryId(article->articleId);
            next = topic;
        }
        break;
    default:
        break;
    }
    // An unhandled type, a type-2 row with topics false, or a null screen from Scenes::make all
    // end here with false.
    if (!next)
        return false;
    nav->pushViewController(next, true);
    return true;
}

} // namespace BookOpening
