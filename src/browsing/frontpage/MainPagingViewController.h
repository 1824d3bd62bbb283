#pragma once

#include "browsing/frontpage/MainPageView.h"
#include "platform/widgets/CollectionView.h"
#include "platform/widgets/ViewController.h"
#include "store/Articles.h"
#include "store/Channels.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class NoDataView;
class RefreshHeader;

// The front page: articles in pages of six tiles, paged vertically, with the
// page number, the last refresh and an empty view. Whoever hosts it fills
// listData and sets numberOfPages; a tapped tile opens the reading page
// through the hosting screen ("mainToDetailSegue").
class MainPagingViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate,
                                 public MainPageViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(Channels channels READ channels WRITE setChannels)
public:
    static constexpr const char *kRefreshDateKey = "TESSIO_DEFAULT_STORED_REFLESH_MAINPAGE_DATE";
    static constexpr const char *kDetailSegue = "mainToDetailSegue";

    explicit MainPagingViewController(QObject *parent = nullptr);
    ~MainPagingViewController() override;

    // The vertical paging view; its items are the pages.
    CollectionView *scrollView() const { return m_scrollView; }
    QLabel *pageIndexLabel() const { return m_pageIndexLabel; }
    QLabel *refleshLabel() const { return m_refleshLabel; }
    QPushButton *refleshButton() const { return m_refleshButton; }
    QWidget *refleshView() const { return m_refleshView; }
    RefreshHeader *footer() const { return m_footer; }
    NoDataView *noDataView() const { return m_noDataView; }

    Channels channels() const { return m_channels; }
    void setChannels(const Channels &channels) { m_channels = channels; }
    ArticlesList &listData() { return m_listData; }
    void setListData(const ArticlesList &list) { m_listData = list; }
    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages) { m_numberOfPages = pages; }
    int pageNumber() const { return m_pageNumber; }
    QDateTime lastRefleshDate() const { return m_lastRefleshDate; }

    void reflesh(QObject *sender);
    void addFooter();
    void showNoDataView();
    void hideNoDataView();
    // The screen whose view holds this one's: the first view up the chain
    // that is a screen's own view.
    ViewController *viewController() const;
    void viewDidCurrentView() {}
    void initData() {}

    // The paging view's data source and delegate.
    int numberOfItemsInSection(CollectionView *collectionView, int section) override;
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *collectionView, const IndexPath &path) override;
    QSizeF sizeForItemAtIndexPath(CollectionView *collectionView, const IndexPath &path) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;
    // The page scrolled to, from 0.
    void pagingViewDidScrollToPage(int page);

    // MainPageViewDelegate
    void clickArticle(MainPageTile *tile) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutViews();

    QPointer<CollectionView> m_scrollView;
    QPointer<QLabel> m_pageIndexLabel;
    QPointer<QLabel> m_refleshLabel;
    QPointer<QPushButton> m_refleshButton;
    QPointer<QWidget> m_refleshView;
    QPointer<RefreshHeader> m_footer;
    QPointer<NoDataView> m_noDataView;
    Channels m_channels;
    ArticlesList m_listData;
    int m_numberOfPages = 0;
    int m_pageNumber = 0;
    int m_shownPage = -1;
    QDateTime m_lastRefleshDate;
};
