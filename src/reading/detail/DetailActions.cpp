/*
 * Wires the detail page's taps and buttons to their actions and owns the extra like image it adds
 * to the related area. It lives as a child of the page. Praise and tread requests go to the page's
 * data controller with both areas disabled until updateUserActionWithType, which then updates
 * counts, flags and points. Mark toggles change the control at once and store the mark through
 * ArticleMarks, restoring the control and the record if storing fails. Link taps present or push
 * scenes.
 */
#include "reading/detail/DetailActions.h"

#include "platform/core/Dispatch.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/PopoverMoreView.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailPoints.h"
#include "store/ArticleMarks.h"
#include "ui/SceneNames.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// A count label's number: its leading digits.
qint64 countOf(const QLabel *label)
{
    // The pattern is static, so it compiles only once. "12赞" gives 12; text with no leading digits
    // captures nothing, which converts to 0.
    static const QRegularExpression digits(QStringLiteral("^\\d+"));
    return digits.match(label->text()).captured().toLongLong();
}

constexpr int kLikeSize = 24;

} // namespace

DetailActions::DetailActions(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{
    DetailTitleBlock *title = page->titleBlock();
    new TapGestureRecognizer(title->praiseView(), [this](GestureRecognizer *) { tapPraise(); });
    new TapGestureRecognizer(title->treadView(), [this](GestureRecognizer *) { tapTread(); });
    new TapGestureRecognizer(title->sourceLabel(), [this](GestureRecognizer *) { clickSource(); });
    new TapGestureRecognizer(page->originalUrlLabel(), [this](GestureRecognizer *) { clickOriginalUrl(); });
    connect(page->buttonLike(), &QPushButton::clicked, this, &DetailActions::clickLike);
    connect(page->topBar()->backButton(), &QPushButton::clicked, this, &DetailActions::goBack);

    QWidget *relate = page->relateView();
    m_webLikeButton = new ImageView(relate);
    m_webLikeButton->setObjectName(QStringLiteral("webLikeButton"));
    m_webLikeButton->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // The image sits 15 points in from the right edge of the related area, using the area's width
    // at construction; a later resize doesn't move it.
    m_webLikeButton->setGeometry(relate->width() - 15 - kLikeSize, 14, kLikeSize, kLikeSize);
    m_webLikeButton->setImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_weblike")));
    m_webLikeButton->setHighlightedImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_weblike_sel")));
    m_webLikeButton->show();
    new TapGestureRecognizer(m_webLikeButton, [this](GestureRecognizer *) { clickWebLike(); });
}

// ---- Praise and tread --------------------------------------------------------

void DetailActions::setTouchable(bool on)
{
    // m_busy makes vote return early while a request is out, and the transparency attribute stops
    // mouse events from reaching both areas.
    m_busy = !on;
    DetailTitleBlock *title = m_page->titleBlock();
    for (QWidget *area : {title->praiseView(), title->treadView()})
        area->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void DetailActions::tapPraise()
{
    vote(0);
}

void DetailActions::tapTread()
{
    vote(1);
}

// A vote, praise (0) or tread (1), once per article: the one already given
// answers first.
void DetailActions::vote(qint64 type)
{
    const ArticlesPtr article = m_page->articles();
    if (!article || m_busy)
        return;
    const bool praised = article->isHadPraised != 0;
    const bool trodden = article->isHadHated != 0;
    if (praised || trodden) {
        // A praise tap says whether a praise was given. A tread tap says "已经赞过" only when no tread
        // was given. So a praised article answers a tread tap with "已经赞过", and a trodden one
        // answers either tap with "已经踩过".
        const bool sayPraised = type == 0 ? praised : !trodden;
        m_page->showHUDWith(MRVTQCustomHUD::Notice,
                            sayPraised ? QStringLiteral("已经赞过") : QStringLiteral("已经踩过"), 0.5);
        return;
    }
    // Both areas stay disabled until updateUserActionWithType calls setTouchable(true).
    setTouchable(false);
    m_page->dataCtl()->updateUserActionWithType(type, article);
}

void DetailActions::updateUserActionWithType(qint64 type, bool success)
{
    // The areas are re-enabled first, so a failed request frees them too.
    setTouchable(true);
    const ArticlesPtr article = m_page->articles();
    if (!success || !article) {
        m_page->showHUDWith(MRVTQCustomHUD::Notice, type == 0 ? QStringLiteral("点赞失败") : QStringLiteral("点踩失败"),
                            0.5);
        return;
    }
    DetailTitleBlock *title = m_page->titleBlock();
    NewsContentArticlesContentDataController *dataCtl = m_page->dataCtl();
    if (type == 1) {
        title->showMarks(false, true);
        title->treadAnimation();
        // The count grows from the label's own number: "12踩" becomes "13踩", and a label with no
        // digits becomes "1踩".
        title->treadNumber()->setText(QStringLiteral("%1踩").arg(countOf(title->treadNumber()) + 1));
        article->isHadHated = 1;
        dataCtl->getTheNewestArticlesUserOperationCountWithArticles(article);
        dataCtl->updateIsHadHatedWithArticles(article);
    } else {
        title->showMarks(true, false);
        title->praiseAnimation();
        title->praiseNumber()->setText(QStringLiteral("%1赞").arg(countOf(title->praiseNumber()) + 1));
        dataCtl->getTheNewestArticlesUserOperationCountWithArticles(article);
        article->isHadPraised = 1;
        dataCtl->updateIsHadPraisedWithArticles(article);
        // Only praise earns points, here type 4 for the page's outArticles id.
        DetailPoints::award(m_page, 4, m_page->outArticles()->articleId);
    }
    // Only the label not just updated can still read a bare "0"; this gives it its suffix.
    if (title->praiseNumber()->text() == QLatin1String("0"))
        title->praiseNumber()->setText(QStringLiteral("0赞"));
    if (title->treadNumber()->text() == QLatin1String("0"))
        title->treadNumber()->setText(QStringLiteral("0踩"));
}

// ---- Marks -------------------------------------------------------------------

void DetailActions::clickLike()
{
    const ArticlesPtr article = m_page->articles();
    if (!article)
        return;
    QPushButton *button = m_page->buttonLike();
    // The button flips before the store answers. If storing fails, the callback flips it back and
    // restores iscollect.
    const bool collect = !button->isChecked();
    button->setChecked(collect);
    const QDateTime before = article->iscollect;
    // The data controller hears only about collecting; uncollecting goes through ArticleMarks
    // alone.
    if (collect)
        m_page->dataCtl()->collectArticleWithArticles(m_page->outArticles());
    // The page may be gone by the time the store answers; the guarded pointer then stops the
    // callback before it touches the page.
    QPointer<DetailViewController> page(m_page);
    const qint64 articleId = m_page->outArticles()->articleId;
    ArticleMarks::setCollected(article, collect, m_page, [page, article, before, collect, articleId](bool stored) {
        if (!page)
            return;
        if (!stored) {
            // The button and the record show what the store holds.
            article->iscollect = before;
            page->buttonLike()->setChecked(!collect);
            if (collect)
                page->showHUDWith(MRVTQCustomHUD::Failure, QStringLiteral("收藏失败"), 1.0);
            return;
        }
        if (!collect) {
            page->showHUDWith(MRVTQCustomHUD::Success, QStringLiteral("取消收藏成功"), 1.0);
            return;
        }
        page->showHUDWith(MRVTQCustomHUD::Success, QStringLiteral("收藏成功"), 1.0);
        // Asked even when the page has gone by then; the toast needs the page.
        Dispatch::after(1.0, nullptr, [page, articleId] { DetailPoints::award(page.data(), 5, articleId); });
    });
}

void DetailActions::changeCollect(PopoverMoreView *panel)
{
    const ArticlesPtr article = m_page->articles();
    if (!article)
        return;
    // The panel's iscollect state drives the read-later mark here. If storing fails, isreadlater
    // is restored and the panel is set back, if it still exists.
    const bool on = panel->iscollect();
    const QDateTime before = article->isreadlater;
    QPointer<DetailViewController> page(m_page);
    QPointer<PopoverMoreView> guard(panel);
    ArticleMarks::setReadLater(article, on, m_page, [page, guard, article, before, on](bool stored) {
        if (!page)
            return;
        const QString text = on ? QStringLiteral("稍后阅读") : QStringLiteral("取消稍后阅读");
        if (stored) {
            page->showHUDWith(MRVTQCustomHUD::Success, text + QStringLiteral("成功！"), 2.0);
            return;
        }
        article->isreadlater = before;
        if (guard)
            guard->setIscollect(!on);
        page->showHUDWith(MRVTQCustomHUD::Failure, text + QStringLiteral("失败！"), 2.0);
    });
}

void DetailActions::changeReadLater(PopoverMoreView *panel)
{
    const ArticlesPtr article = m_page->articles();
    if (!article)
        return;
    // The panel's isreadlater state drives the liked mark here, and the web like image follows it
    // at once. If storing fails, islike, the image and the panel are all restored.
    const bool on = panel->isreadlater();
    m_webLikeButton->setHighlighted(on);
    const QDateTime before = article->islike;
    QPointer<DetailViewController> page(m_page);
    QPointer<ImageView> like(m_webLikeButton);
    QPointer<PopoverMoreView> guard(panel);
    ArticleMarks::setLiked(article, on, m_page, [page, like, guard, article, before, on](bool stored) {
        if (!page)
            return;
        const QString text = on ? QStringLiteral("喜爱") : QStringLiteral("取消喜爱");
        if (stored) {
            page->showHUDWith(MRVTQCustomHUD::Success, text + QStringLiteral("成功！"), 2.0);
            return;
        }
        article->islike = before;
        if (like)
            like->setHighlighted(!on);
        if (guard)
            guard->setIsreadlater(!on);
        page->showHUDWith(MRVTQCustomHUD::Failure, text + QStringLiteral("失败！"), 2.0);
    });
}

void DetailActions::clickWebLike()
{
    const ArticlesPtr article = m_page->articles();
    if (!article)
        return;
    const bool on = !m_webLikeButton->isHighlighted();
    m_webLikeButton->setHighlighted(on);
    const QDateTime before = article->islike;
    QPointer<ImageView> like(m_webLikeButton);
    // No toast either way. Only a failure changes anything, restoring islike and the image.
    ArticleMarks::setLiked(article, on, m_page, [like, article, before, on](bool stored) {
        if (stored)
            return;
        article->islike = before;
        if (like)
            like->setHighlighted(!on);
    });
}

// ---- Links -------------------------------------------------------------------

void DetailActions::clickSource()
{
    const ArticlesPtr article = m_page->articles();
    if (!article)
        return;
    m_sources = Sources();
    m_sources.id = article->source.toInt();
    m_sources.name = article->sourceName;
    // Nothing is presented when the source isn't a nonzero number (toInt gives 0 for text), when
    // the page's channel id is 0, or when the page disallows it. m_sources stays filled even then.
    if (m_sources.id == 0 || m_page->channels().id == 0 || !m_page->canClickSource())
        return;
    prepareAndPresent(SceneName::SourceListNavigationViewController);
}

void DetailActions::clickOriginal()
{
    prepareAndPresent(SceneName::OriginalNavigationViewController);
}

// What the source segues hand over: each value whose property the
// destination declares.
void DetailActions::prepareAndPresent(const QString &sceneId)
{
    // Each of sources, channels and url is set only if the destination declares a property of that
    // name, so a destination declaring none of them gets nothing.
    const ArticlesPtr article = m_page->articles();
    const QVariantMap offered{{QStringLiteral("sources"), QVariant::fromValue(m_sources)},
                              {QStringLiteral("channels"), QVariant::fromValue(m_page->channels())},
                              {QStringLiteral("url"), article ? article->url : QString()}};
    Scenes::present(m_page, sceneId, {}, [offered](ViewController *destination) {
        for (auto it = offered.begin(); it != offered.end(); ++it) {
            if (destination->metaObject()->indexOfProperty(it.key().toLatin1().constData()) >= 0)
                destination->setValue(it.key(), it.value());
        }
    });
}

void DetailActions::clickOriginalUrl()
{
    const ArticlesPtr article = m_page->articles();
    if (!article)
        return;
    // The original url page is pushed onto the page's own stack, whereas the source links are
    // presented.
    Scenes::push(m_page->navigationController(), SceneName::MRScanWebViewController,
                 {{QStringLiteral("url"), article->originalUrl}});
}

void DetailActions::goBack()
{
    // Without a navigation controller, back does nothing.
    if (NavigationController *nav = m_page->navigationController())
        nav->popViewController(true);
}
