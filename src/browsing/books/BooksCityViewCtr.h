#pragma once

#include "browsing/books/BooksCategoryDataController.h"
#include "browsing/books/HotRecomDataController.h"
#include "browsing/carousel/CWCycleScrollView.h"
#include "browsing/topics/FoldableSections.h"
#include "browsing/topics/TopicsListBase.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ImageView.h"
#include "store/NewsTopics.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

// What both book lists share: the list's own frame under the store's
// header.
class BooksListBase : public TopicsListBase
{
    Q_OBJECT
public:
    static constexpr int kBooksChannel = 144;
    static constexpr int kHeaderHeight = 100;

    using TopicsListBase::TopicsListBase;

    void showNoData();

protected:
    void viewWillAppear(bool animated) override;
    // The table under the store's header, with the store's separators.
    void setUpTable();
};

// The hot list: recommended books, page by page, with the top books in a
// carousel above them.
class HotRecomListViewCtr : public BooksListBase, public CWCycleScrollViewDelegate
{
    Q_OBJECT
public:
    explicit HotRecomListViewCtr(QObject *parent = nullptr);

    CWCycleScrollView *cycleScrollView() const { return m_cycleScrollView; }
    const ArticlesList &adverArray() const { return m_adverArray; }
    const ArticlesList &booksArray() const { return m_booksArray; }

    void sendGetDataRequest() override;
    void updateAdverCycle();
    void goNewPage(const ArticlesPtr &book);
    // CWCycleScrollViewDelegate
    void clickadvertisementWithIndex(int index) override;

    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<HotRecomDataController> m_dataCtr;
    ArticlesList m_adverArray;
    ArticlesList m_booksArray;
    QPointer<CWCycleScrollView> m_cycleScrollView;
};

// All books of the store in foldable categories.
class BooksCategoryViewCtr : public BooksListBase
{
    Q_OBJECT
public:
    explicit BooksCategoryViewCtr(QObject *parent = nullptr);

    const NewsTopics &topicsModel() const { return m_topicsModel; }
    QStringList foldStateArr() const { return m_fold.foldStateArr(); }
    bool firstLoad() const { return m_firstLoad; }

    void sendGetDataRequest() override;
    // Folds an open category or opens a folded one.
    void changeArrowStateWith(int section);

    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<BooksCategoryDataController> m_dataCtr;
    NewsTopics m_topicsModel;
    FoldableSections m_fold;
    bool m_firstLoad = true;
};

// The book store: its own header with the title and a switch between the hot
// list and the categories, which run as its two child screens.
class BooksCityViewCtr : public TessioBaseViewController
{
    Q_OBJECT
public:
    static constexpr double kSwitchDuration = 1.0;

    explicit BooksCityViewCtr(QObject *parent = nullptr);

    HotRecomListViewCtr *hotRecomListVC();
    BooksCategoryViewCtr *booksCategoryVC();
    SegmentedControl *segmentCtr() const { return m_segmentCtr; }
    int currentIndex() const { return m_currentIndex; }
    bool finish() const { return m_finish; }

    void buildCustomNav();
    void backUptoMenuViewCtr();
    void segementBeSelected();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The header's picture and the switch's colours follow the theme too.
    void themeChanged(const Notification *notification) override;

private:
    void skinHeader();

    int m_currentIndex = 0;
    bool m_finish = true;
    QPointer<SegmentedControl> m_segmentCtr;
    QPointer<ImageView> m_headerBackground;
    QPointer<HotRecomListViewCtr> m_hotRecomListVC;
    QPointer<BooksCategoryViewCtr> m_booksCategoryVC;
};
