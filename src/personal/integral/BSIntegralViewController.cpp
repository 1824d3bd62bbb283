/*
 * Builds the task page: a task table under a header view, a footer with the points total, and an
 * exchange button fixed in the bottom strip. Two data controllers feed it. The task list lands in
 * refreshTaskListWithResult, which fills the table and may then show the once-per-version guide.
 * The latest score lands in getTheNewestWith, which fills the footer. The guide cuts windows over
 * the rows and the button, and keepFootClearOfGuide hides the footer texts its pictures overlap.
 * Dismissing the guide requests points of type 55.
 */
#include "personal/integral/BSIntegralViewController.h"

#include "common/BSIntegralOperation.h"
#include "common/LoginKinds.h"
#include "net/CheckVersionHelper.h"
#include "personal/integral/BSIntegralViews.h"
#include "personal/integral/MRIntegralTableViewCell.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QPushButton>

LANYU_REGISTER_SCENE(BSIntegralViewController)

namespace {

constexpr int kIntegralButtonHeight = 40;
constexpr int kBottomRoom = 60;
constexpr qint64 kGuideScoreType = 55;

// Where the exchange button stands in the page.
QRect exchangeButtonFrame(const QWidget *root)
{
    // The button is centred in the bottom 60-point strip with 20 points on each side: on a
    // 667-high page, y = 667 - 60 + 10 = 617, width = page - 40, height 40.
    return QRect(20, root->height() - kBottomRoom + (kBottomRoom - kIntegralButtonHeight) / 2, root->width() - 40,
                 kIntegralButtonHeight);
}

void addPicture(QWidget *guide, const char *name, const QImage &image, const QRectF &frame)
{
    auto *picture = new ImageView(guide);
    picture->setObjectName(QLatin1String(name));
    picture->setImage(image);
    picture->setGeometry(frame.toRect());
    picture->show();
}

// How far down the picture its first drawn line lies, as a part of its
// height (1 for a picture with nothing drawn).
qreal firstDrawnLine(const QImage &picture)
{
    // Scans rows from the top and stops at the first pixel with any alpha. In a 45-row picture
    // whose first drawn pixel is on row 9, the result is 9 / 45 = 0.2.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0)
                return qreal(y) / picture.height();
        }
    }
    return 1;
}

} // namespace

BSIntegralViewController::BSIntegralViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

BSIntegralViewController::~BSIntegralViewController()
{
    // Delegates are cleared so that no reply can reach this object while it is being destroyed.
    if (m_dataCtl)
        m_dataCtl->setDelegate(nullptr);
    if (m_menuDataCtl)
        m_menuDataCtl->setDelegate(nullptr);
}

void BSIntegralViewController::viewDidLoad()
{
    // Set before the base class's viewDidLoad, which reads it.
    setDoNotSetBackGroundImage(true);
    TessioBaseViewController::viewDidLoad();
    QWidget *root = view();
    m_tableView = new TableView(TableViewStyle::Plain, root);
    m_tableView->setObjectName(QStringLiteral("taskTable"));
    // The table fills the space between the top 64 points and the bottom strip that holds the
    // button.
    m_tableView->setGeometry(0, 64, root->width(), root->height() - 64 - kBottomRoom);
    m_tableView->setRowHeight(MRIntegralTableViewCell::rowHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_headView = BSintegralHeadView::loadFromNib();
    m_headView->customInit();
    m_headView->setParent(root);
    m_headView->hide(); // the table takes it with the first task list
    m_footView = BSIntegralFootView::loadFromNib();
    m_footView->setParent(root);
    m_footView->hide();
    m_footView->customInit();
    m_tableView->show();

    m_menuDataCtl = new BSMenuDataController(this);
    m_menuDataCtl->setDelegate(this);
    // Both the stored and the latest score are requested. The answers come back through the
    // BSMenuDataCtlDelegate methods; getTheNewestWith is the one that fills the footer.
    m_menuDataCtl->getOldScoreAndTask();
    m_menuDataCtl->getTheNewestScoreAndTask();

    m_exchangeButton = new QPushButton(QStringLiteral("去兑换"), root);
    m_exchangeButton->setObjectName(QStringLiteral("exchangeButton"));
    m_exchangeButton->setFocusPolicy(Qt::NoFocus);
    m_exchangeButton->setGeometry(exchangeButtonFrame(root));
    // The theme colour is written into the style sheet as #AARRGGBB once, when the view loads.
    m_exchangeButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 3px; background: %1; color: white;"
                       " font-size: 16px; }")
            .arg(BSThemeManager::getColorWithColorUse(BoardSide_task_btn_shopping_bg).name(QColor::HexArgb)));
    connect(m_exchangeButton, &QPushButton::clicked, this, &BSIntegralViewController::goToExchange);
    m_exchangeButton->show();

    m_dataCtl = new BSIntegralDataController(this);
    m_dataCtl->setDelegate(this);
    // The table starts empty and fills only when the task list arrives.
    m_tasks.clear();
    m_tableView->reloadData();
    m_dataCtl->getTaskList();
    setTitle(QStringLiteral("我的任务"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
}

void BSIntegralViewController::refreshTaskListWithResult(const QList<BSIntegeralModel> &tasks)
{
    // The header is shown and attached only once tasks exist. showMask comes last so that the
    // guide measures the header where it now stands.
    m_tasks = tasks;
    m_tableView->reloadData();
    m_headView->show();
    m_tableView->setTableHeaderView(m_headView);
    showMask();
}

void BSIntegralViewController::getTheNewestWith(qint64 notFinish, qint64 score)
{
    Q_UNUSED(notFinish)
    if (score < 1)
        return;
    // Missing user info counts as not logged in, which selects the longer text with the login
    // hint.
    const bool loggedIn = UserInfo::readUserInfo().value_or(UserInfo()).loginStaus != UserInfo::LoginNone;
    m_footView->setTotalText(loggedIn ? QStringLiteral("您现在已拥有%1积分").arg(score)
                                      : QStringLiteral("您现在已拥有%1积分,登录后才能累计积分哦!").arg(score));
    m_footView->show();
    m_tableView->setTableFooterView(m_footView);
    // The footer can arrive after the guide, so its texts are checked against the hints again.
    keepFootClearOfGuide();
}

int BSIntegralViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_tasks.size());
}

TableViewCell *BSIntegralViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<MRIntegralTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QLatin1String(MRIntegralTableViewCell::reuseIdentifier)));
    if (!cell)
        cell = MRIntegralTableViewCell::loadFromNib();
    cell->setRow(indexPath.row);
    cell->setTotalCount(int(m_tasks.size()));
    // at() relies on the row being below m_tasks.size(), which numberOfRowsInSection reports.
    cell->setModel(m_tasks.at(indexPath.row));
    return cell;
}

qreal BSIntegralViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return MRIntegralTableViewCell::rowHeight;
}

void BSIntegralViewController::showMask()
{
    // With no tasks there is nothing to point at, and the version's single showing is not used up.
    if (m_tasks.isEmpty())
        return;
    Window *window = Window::keyWindow();
    // The per-version check comes last, so a missing key window does not use up this version's one
    // showing.
    if (!window || !CheckVersionHelper::takeOncePerVersion(QLatin1String(guideVersionKey)))
        return;
    auto *guide = new NGNewcomerGuide(QRect(QPoint(0, 0), window->size()), window);
    guide->setObjectName(QStringLiteral("taskGuide"));
    guide->setDelegate(this);
    // In the page's coordinates (the screen's, once it is on top), from its
    // layout: while its push still slides it in, its views stand elsewhere.
    const int firstTop = m_tableView->y() + m_headView->height() - int(m_tableView->contentOffset().y());
    constexpr int rowHeight = MRIntegralTableViewCell::rowHeight;
    QRectF rows(5, firstTop, view()->width() - 10, m_tasks.size() * rowHeight);
    const QRectF button = QRectF(exchangeButtonFrame(view())).adjusted(-5, -5, 5, 5);
    const QImage more = Images::imageNamed(QStringLiteral("guide_more"));
    // The 245×45 hint is centred above the padded button, touching its top.
    const QRectF moreFrame(button.center().x() - 122.5, button.top() - 45, 245, 45);
    // The button's hint is white: over the lit rows it would be white on
    // white. Where the list would reach its lettering (on a short phone),
    // the window keeps to the rows that end above the hint, which then
    // reads on the shade.
    if (rows.bottom() > moreFrame.top() + firstDrawnLine(more) * moreFrame.height())
        rows.setHeight(qMax(0, int((moreFrame.top() - rows.top()) / rowHeight)) * rowHeight);
    guide->setClearBoundsArray({NGNewcomerGuide::stringFromRect(rows), NGNewcomerGuide::stringFromRect(button)});
    addPicture(guide, "guide_task", Images::imageNamed(QStringLiteral("guide_task")),
               QRectF(rows.center().x() - 117.5, rows.top() - 63, 235, 61));
    addPicture(guide, "guide_more", more, moreFrame);
    guide->show();
    guide->raise();
    m_guide = guide;
    // The guide can be destroyed without the delegate callback. Both paths reset m_guide and bring
    // the footer texts back.
    connect(guide, &QObject::destroyed, this, [this] {
        m_guide = nullptr;
        keepFootClearOfGuide();
    });
    keepFootClearOfGuide();
}

// On a phone where the table's end stands just above the button, the
// points total would read through the hint over the button.
void BSIntegralViewController::keepFootClearOfGuide()
{
    if (!m_footView)
        return;
    QList<QRect> hints;
    if (m_guide && m_guide->isVisible()) {
        // Only direct ImageView children are taken, which are the two pictures added above.
        for (const ImageView *picture : m_guide->findChildren<ImageView *>(Qt::FindDirectChildrenOnly))
            hints << picture->geometry();
    }
    m_footView->keepTextsClearOf(hints, view());
}

void BSIntegralViewController::whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view)
{
    Q_UNUSED(view)
    m_guide = nullptr;
    keepFootClearOfGuide();
    QPointer<BSIntegralViewController> self(this);
    // Points of type 55 are requested after dismissal. The award shows only if the request
    // succeeds and the page still exists.
    BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(
        kGuideScoreType, 0, [self](bool success, qint64 score) {
            if (self && success)
                self->showAddIntegralWithScore(long(score));
        });
}

void BSIntegralViewController::goToExchange()
{
    // Opened from the store, the button goes back there instead of pushing another store page.
    if (m_isComeFromStore) {
        clickLeftButton(nullptr);
        return;
    }
    // The address holds the reader's identity: it is handed over, never logged.
    const QString address = LoginKinds::storeAddress(UserInfo::readUserInfo().value_or(UserInfo()));
    Scenes::push(navigationController(), SceneName::MRScanWebViewController, {{QStringLiteral("url"), address}});
}
