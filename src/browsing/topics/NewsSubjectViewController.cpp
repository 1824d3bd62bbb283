/*
 * Shows one topic as a table. Section 0 holds the topic header and a guide row of channel names;
 * each later section is one channel, with a foldable head row and, while open, its articles.
 * viewDidLoad keeps the table hidden behind an activity indicator and starts an automatic refresh.
 * sendGetDataRequest fetches the topic by m_topicsId, and handleResult fills m_topicsModel,
 * creates fold states on the first result and reloads. Fold states in m_fold are indexed by
 * section minus 1.
 */
#include "browsing/topics/NewsSubjectViewController.h"

#include "browsing/topics/BookOpening.h"
#include "browsing/topics/TopicCells.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

NewsSubjectViewController::NewsSubjectViewController(QObject *parent)
    : TopicsListBase(parent)
{}

NewsSubjectViewController::~NewsSubjectViewController() = default;

qreal NewsSubjectViewController::screenWidth() const
{
    return Window::mainScreenSize().width();
}

void NewsSubjectViewController::viewDidLoad()
{
    TopicsListBase::viewDidLoad();
    view()->setObjectName(QStringLiteral("NewsSubjectViewController"));
    TableView *table = tableView();
    table->hide();
    showActicity();
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(topicsThemeRgb(QStringLiteral("BoardSide_tqbook_div")));
    table->registerCell(QStringLiteral("topicsArticle"), [] { return new ChannelArticleViewCell; });
    table->registerCell(QStringLiteral("channelHead"),
                        [] { return new ChannelHeadCell(QStringLiteral("channelHead")); });
    table->registerCell(QStringLiteral("NoImgTopics"), [] { return new NoImgTopicsCell; });
    m_firstLoad = true;
    checkNetWork();
    // m_entryId is read here, so it must be set before the view loads, as BookOpening does.
    m_dataCtr = new NewsTopicsPageDataController(this);
    m_dataCtr->setTopicsEntryId(m_entryId);
    disabledLoadMore();
    autoRefresh();
}

void NewsSubjectViewController::sendGetDataRequest()
{
    // The callback holds only a guarded pointer, so a result arriving after the page is gone is
    // dropped.
    QPointer<NewsSubjectViewController> self(this);
    m_dataCtr->getNewsTopicsDataWith(
        m_topicsId,
        [self](const std::optional<NewsTopics> &topic, bool failed) {
            if (self)
                self->handleResult(topic, failed);
        },
        m_netWorkLinked);
}

void NewsSubjectViewController::handleResult(const std::optional<NewsTopics> &topic, bool failed)
{
    endRefresh();
    // A topic is one page: reaching the bottom never asks again, only a
    // pull-down refresh does.
    loadMoreFinished(2);
    // A failed or empty result still ends the refresh but keeps the previous model and table.
    if (failed || !topic)
        return;
    m_topicsModel = *topic;
    setTitle(m_topicsModel.topicsName);
    if (m_firstLoad) {
        // Only the first result creates one open ("NO") state per channel name; later refreshes
        // keep the user's folds.
        m_fold.setFoldStateArr(QStringList(m_topicsModel.channelsNameList.size(), QStringLiteral("NO")));
        hidenActivity();
        tableView()->show();
        m_firstLoad = false;
    }
    if (!m_topicsModel.channelsArticleList.isEmpty()) {
        hideNoData();
        tableView()->reloadData();
    } else {
        showNoData();
    }
}

void NewsSubjectViewController::showNoData()
{
    showNoDataAt(Window::mainScreenSize().height() - 64 - 31, 0);
}

void NewsSubjectViewController::changeArrowStateWith(int section)
{
    // The argument is a channel index; its table section is one higher because section 0 is the
    // header.
    m_fold.toggle(section);
    tableView()->reloadSections({section + 1}, TableViewRowAnimation::None);
}

void NewsSubjectViewController::backToUpper()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

int NewsSubjectViewController::numberOfSectionsInTableView(TableView *)
{
    // Zero sections until the first result, so the hidden table holds nothing. After that there is
    // one section per channel plus the header section.
    return m_firstLoad ? 0 : int(m_topicsModel.channelsArticleList.size()) + 1;
}

int NewsSubjectViewController::numberOfRowsInSection(TableView *, int section)
{
    if (section == 0)
        return 2;
    const int index = section - 1;
    if (index >= m_topicsModel.channelsArticleList.size())
        return 0;
    // When open, a channel with 3 articles has 4 rows; when folded it has 1.
    return 1 + (m_fold.isOpen(index) ? int(m_topicsModel.channelsArticleList.at(index).size()) : 0);
}

TableViewCell *NewsSubjectViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        if (indexPath.row == 0) {
            // Made anew for each display: the header carries no reuse identifier.
            auto *head = new TopicsHeadCell;
            head->initTopicsHeadViewWith(m_topicsModel.titleImgUrl, m_topicsModel.topicsDescription, screenWidth());
            QPointer<NewsSubjectViewController> self(this);
            connect(head->backBtn(), &QPushButton::clicked, this, [self] {
                if (self)
                    self->backToUpper();
            });
            return head;
        }
        auto *guide =
            qobject_cast<TopicsGuideCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("guideCell")));
        if (!guide)
            guide = new TopicsGuideCell;
        QPointer<TableView> table(tableView);
        // Tapping channel i in the guide scrolls to section i + 1, that channel's head row. The
        // guarded table pointer drops the scroll if the table is gone.
        guide->initTopicsGuideCellWith(m_topicsModel.channelsNameList, screenWidth(), [table](int section) {
            if (table)
                table->scrollToRowAtIndexPath(IndexPath::forRow(0, section + 1), TableViewScrollPosition::Top, true);
        });
        return guide;
    }
    const int index = indexPath.section - 1;
    if (indexPath.row == 0) {
        auto *head =
            static_cast<ChannelHeadCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("channelHead")));
        // Reads section, channel count, then name: section 2 of 5 named News gives "2/5
        // News". value() gives an empty name when there are fewer names than channels.
        head->showSection(QStringLiteral("%1/%2      %3")
                              .arg(indexPath.section)
                              .arg(m_topicsModel.channelsArticleList.size())
                              .arg(m_topicsModel.channelsNameList.value(index)),
                          m_fold.isOpen(index), topicsThemeRgb(QStringLiteral("tqbook_content_tab_class_textColor")));
        return head;
    }
    const ArticlesPtr article = m_topicsModel.channelsArticleList.at(index).at(indexPath.row - 1);
    // Articles with a small image get the image cell. heightForRowAtIndexPath makes the same
    // choice (114 versus 70 points), so the two must stay in step.
    if (!article->smallImage.isEmpty()) {
        auto *cell = static_cast<ChannelArticleViewCell *>(
            tableView->dequeueReusableCellWithIdentifier(QStringLiteral("topicsArticle")));
        cell->initArticleViewCellWith(article, screenWidth());
        return cell;
    }
    auto *cell =
        static_cast<NoImgTopicsCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("NoImgTopics")));
    skinTopicsRow(cell);
    cell->chapterName()->setText(article->title);
    QPalette p = cell->chapterName()->palette();
    p.setColor(QPalette::WindowText, topicsThemeRgb(QStringLiteral("tqbook_content_title_textColor")));
    cell->chapterName()->setPalette(p);
    return cell;
}

qreal NewsSubjectViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        return indexPath.row == 0 ? TopicsHeadCell::heightFor(m_topicsModel.topicsDescription, screenWidth())
                                  : TopicsGuideCell::heightFor(m_topicsModel.channelsNameList.size());
    }
    if (indexPath.row == 0)
        return 40;
    const ArticlesPtr article = m_topicsModel.channelsArticleList.at(indexPath.section - 1).at(indexPath.row - 1);
    return article->smallImage.isEmpty() ? 70 : 114;
}

void NewsSubjectViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Rows of the header section open nothing on selection; a channel's head row toggles its fold.
    if (indexPath.section == 0)
        return;
    if (indexPath.row == 0) {
        changeArrowStateWith(indexPath.section - 1);
        return;
    }
    // A topic row inside a topic opens nothing.
    BookOpening::openByType(this, m_topicsModel.channelsArticleList.at(indexPath.section - 1).at(indexPath.row - 1),
                            false);
}
