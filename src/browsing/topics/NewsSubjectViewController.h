#pragma once

#include "browsing/topics/FoldableSections.h"
#include "browsing/topics/NewsTopicsPageDataController.h"
#include "browsing/topics/TopicsListBase.h"
#include "store/NewsTopics.h"

#include <QPointer>

// A topic page: the header picture and description, a row of buttons that
// jump to the sections, and the sections, each under a header row that folds
// and unfolds it. Loaded from the server when the network was reachable as
// the page opened, else from the store; a refresh takes the same route.
class NewsSubjectViewController : public TopicsListBase
{
    Q_OBJECT
    Q_PROPERTY(qint64 topicsId READ topicsId WRITE setTopicsId)
    Q_PROPERTY(qint64 entryId READ entryId WRITE setEntryId)
public:
    explicit NewsSubjectViewController(QObject *parent = nullptr);
    ~NewsSubjectViewController() override;

    qint64 topicsId() const { return m_topicsId; }
    void setTopicsId(qint64 id) { m_topicsId = id; }
    qint64 entryId() const { return m_entryId; }
    void setEntryId(qint64 id) { m_entryId = id; }

    const NewsTopics &topicsModel() const { return m_topicsModel; }
    QStringList foldStateArr() const { return m_fold.foldStateArr(); }
    bool firstLoad() const { return m_firstLoad; }
    NewsTopicsPageDataController *dataCtr() const { return m_dataCtr; }

    void sendGetDataRequest() override;
    void showNoData();
    // Folds an open section (from 0) or opens a folded one.
    void changeArrowStateWith(int section);
    void backToUpper();

    // TableViewDataSource
    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    // TableViewDelegate
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void handleResult(const std::optional<NewsTopics> &topic, bool failed);
    qreal screenWidth() const;

    QPointer<NewsTopicsPageDataController> m_dataCtr;
    NewsTopics m_topicsModel;
    FoldableSections m_fold;
    bool m_firstLoad = true;
    qint64 m_topicsId = 0;
    qint64 m_entryId = 0;
};
