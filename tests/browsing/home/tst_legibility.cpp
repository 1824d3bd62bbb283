#include "browsing/books/BooksCityViewCtr.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/newslist/HPNewsContentCell.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "browsing/slideswitch/SUNSlideSwitchView.h"
#include "browsing/topics/NewsSubjectViewController.h"
#include "common/BSMenuDataController.h"
#include "net/CheckVersionHelper.h"
#include "personal/feedback/FeedbackViewController.h"
#include "personal/integral/BSIntegralViewController.h"
#include "personal/integral/BSIntegralViews.h"
#include "personal/login/BSRegistTableViewCell.h"
#include "personal/login/BSSystemLoginViewController.h"
#include "personal/login/BSSystemRegistViewController.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/SocialLoginSheet.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/MRScanWebViewController.h"
#include "reading/OriginalWebViewController.h"
#include "reading/RecordView.h"
#include "reading/detail/DetailCommentPopover.h"
#include "reading/detail/DetailNotes.h"
#include "support/AppServerFixture.h"
#include "support/Contrast.h"
#include "support/DeadAddress.h"
#include "support/HomeGuides.h"
#include "support/HomeTree.h"
#include "support/Legibility.h"
#include "support/LoneVoiceBar.h"
#include "support/OwnDisplay.h"
#include "support/PageScript.h"
#include "support/PicturesArrived.h"
#include "support/ScreenDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

using namespace lanyu::test;

namespace {

// The channel the sample server fills with videos.
constexpr qint64 kVideoChannel = 10;
// A topic of the sample server, with a header picture and sections.
constexpr qint64 kTopic = 1;

ArticlesPtr row(bool read)
{
    ArticlesPtr a = Articles::create();
    a->id = 1;
    a->articleId = 1;
    a->title = QStringLiteral("澜屿港新航线开通 首班货轮今晨靠岸");
    a->sourceName = QStringLiteral("澜屿晨报");
    if (read)
        a->hasRead = QDateTime::currentDateTime();
    return a;
}

QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The list's ground in the theme: its colour over the black window.
QColor listGround()
{
    const QColor list = BSThemeManager::getColorWithColorUse(HomePage_list_bg);
    const double a = list.alphaF();
    return QColor::fromRgbF(float(list.redF() * a), float(list.greenF() * a), float(list.blueF() * a));
}

QString describe(const DrawnText &drawn)
{
    return QStringLiteral("%1 on %2: %3:1")
        .arg(drawn.text.name(), drawn.ground.name())
        .arg(drawn.contrast(), 0, 'f', 2);
}

// The horizontal bands of light pixels (text lines) in picture.
int textLines(const QImage &picture)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width() && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) > 160;
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}

bool showsRows(TableView *table)
{
    return table && table->isVisible() && !table->indexPathsForVisibleRows().isEmpty();
}

// Each element of the page that holds text, with its colour and the colour
// of the ground it lies on (its own or its nearest parent's), as the engine
// computes them.
constexpr auto kPageTexts = R"(
(() => {
  const ground = (e) => {
    for (; e; e = e.parentElement) {
      const c = getComputedStyle(e).backgroundColor;
      if (c !== 'rgba(0, 0, 0, 0)' && c !== 'transparent') return c;
    }
    return 'rgb(255, 255, 255)';
  };
  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const e = walker.currentNode.parentElement;
    const box = e.getBoundingClientRect();
    if (!walker.currentNode.textContent.trim() || box.width === 0 || box.height === 0) continue;
    texts.push({tag: e.tagName, text: walker.currentNode.textContent.trim().slice(0, 12),
                colour: getComputedStyle(e).color, ground: ground(e)});
  }
  return JSON.stringify(texts);
})())";

// Each line box of text the page shows whole in its viewport, with the class
// of its element, once the page and its pictures have loaded (null before).
constexpr auto kPageLines = R"(
(() => {
  if (document.readyState !== 'complete' || !Array.from(document.images).every((i) => i.complete)) return null;
  const lines = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    if (!node.textContent.trim()) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const r of range.getClientRects()) {
      if (r.width < 1 || r.height < 1 || r.top < 0 || r.bottom > innerHeight || r.right > innerWidth) continue;
      lines.push({kind: node.parentElement.className, text: node.textContent.trim().slice(0, 12),
                  x: r.left, y: r.top, width: r.width, height: r.height});
    }
  }
  return JSON.stringify({width: innerWidth, lines: lines});
})())";

// A colour as the engine writes it: "rgb(r, g, b)" or "rgba(r, g, b, a)".
QColor cssColour(const QString &text)
{
    static const QRegularExpression rgb(QStringLiteral(R"(rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\))"));
    const QRegularExpressionMatch m = rgb.match(text);
    if (!m.hasMatch())
        return {};
    QColor colour(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (m.hasCaptured(4))
        colour.setAlphaF(m.captured(4).toFloat());
    return colour;
}

// The home's list on screen, once it shows its rows.
HomePageNewsListViewController *shownList(HomeTree &tree)
{
    HomePageNewsListViewController *list = nullptr;
    waitFor(
        [&] {
            for (HomePageNewsListViewController *l : tree.home->vcs()) {
                if (showsRows(l->customTableView()))
                    list = l;
            }
            return list != nullptr;
        },
        20000);
    return list;
}

// An article of the home's list in the reading page, once its body shows.
DetailViewController *openArticle(HomeTree &tree)
{
    HomePageNewsListViewController *list = shownList(tree);
    if (!list)
        return nullptr;
    ArticlesPtr article;
    for (const ArticlesPtr &a : *list->dataArray()) {
        if (!article && a->type == 0)
            article = a;
    }
    if (!article)
        return nullptr;
    auto *page = qobject_cast<DetailViewController *>(
        Scenes::push(tree.centre, SceneName::DetailViewController,
                     {{QStringLiteral("articlesId"), article->articleId},
                      {QStringLiteral("outArticles"), QVariant::fromValue(article)}}));
    if (!page || !waitFor([&] { return page->loadingCover()->isHidden() && !page->relateView()->isHidden(); }, 60000))
        return nullptr;
    return page;
}

bool checked(const QList<ShownText> &texts, const QString &objectName)
{
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&](const ShownText &t) { return t.where.section(QLatin1Char('/'), -1) == objectName; });
}

// A screen off the reader's day, as the reader reaches it from the home:
// how it is opened, when it is ready to be read, and which texts it must
// show (so that the check sees them, not only passes them by).
struct OffTheWalk
{
    std::function<ViewController *(HomeTree &)> open;
    std::function<bool(ViewController *)> ready;
    QStringList mustShow;
};

ViewController *pushed(NavigationController *stack, const QString &scene)
{
    return Scenes::push(stack, scene);
}

OffTheWalk screen(const QString &name)
{
    if (name == QLatin1String("login")) {
        // Both fields empty: their placeholders, the other accounts' line.
        return {[](HomeTree &t) { return pushed(t.outer, SceneName::BSSystemLoginViewController); },
                [](ViewController *) { return true; },
                {QStringLiteral("uidTextField"), QStringLiteral("pwdTextField"), QStringLiteral("bottomTitle")}};
    }
    if (name == QLatin1String("registration")) {
        // The form empty but for the server's code.
        return {[](HomeTree &t) { return pushed(t.outer, SceneName::BSSystemRegistViewController); },
                [](ViewController *s) {
                    auto *form = qobject_cast<BSSystemRegistViewController *>(s);
                    return form && form->cellForRow(4) && !form->cellForRow(4)->verifyLabel()->text().isEmpty();
                },
                {QStringLiteral("textField"), QStringLiteral("verifyLabel")}};
    }
    if (name == QLatin1String("book store")) {
        // The hot list: its books' rows (the categories show the same rows).
        return {[](HomeTree &t) { return pushed(t.outer, SceneName::BooksCityViewCtr); },
                [](ViewController *s) {
                    auto *store = qobject_cast<BooksCityViewCtr *>(s);
                    TableView *table = store ? store->hotRecomListVC()->tableView() : nullptr;
                    return showsRows(table) && picturesArrived(table);
                },
                {QStringLiteral("bookName"), QStringLiteral("bookAuthor"), QStringLiteral("recommendFlag"),
                 QStringLiteral("segmentCtr")}};
    }
    if (name == QLatin1String("task page")) {
        return {[](HomeTree &t) { return pushed(t.outer, SceneName::BSIntegralViewController); },
                [](ViewController *s) {
                    auto *page = qobject_cast<BSIntegralViewController *>(s);
                    return page && !page->tasks().isEmpty() && page->footView()->isVisible();
                },
                {QStringLiteral("startLabel"), QStringLiteral("integralLabel"), QStringLiteral("label1")}};
    }
    if (name == QLatin1String("first-run settings")) {
        // As the first run shows it, empty, over what comes after.
        return {[](HomeTree &t) { return Scenes::present(t.outer, SceneName::GuideSettingViewController); },
                [](ViewController *s) {
                    auto *grid = find<QWidget>(s->view(), QStringLiteral("GuideChannelsCell"));
                    return grid && grid->isVisible();
                },
                {QStringLiteral("userNameTextField"), QStringLiteral("titleLabel"), QStringLiteral("skipButton"),
                 QStringLiteral("saveButton")}};
    }
    if (name == QLatin1String("empty source page")) {
        // An article's source page that cannot load: its empty page.
        return {[](HomeTree &t) {
                    auto *nav = qobject_cast<OriginalNavigationViewController *>(
                        Scenes::present(t.outer, SceneName::OriginalNavigationViewController, {},
                                        [](ViewController *s) { s->setValue(QStringLiteral("url"), deadAddress()); }));
                    return nav ? nav->topViewController() : nullptr;
                },
                [](ViewController *s) {
                    auto *page = qobject_cast<OriginalWebViewController *>(s);
                    return page && page->noDataView() && page->noDataView()->isVisible();
                },
                {QStringLiteral("aboutLabel"), QStringLiteral("reminderLabel")}};
    }
    if (name == QLatin1String("social login sheet")) {
        // The stand-in for a platform's login, as the login screen's buttons
        // bring it up over the screen.
        return {[](HomeTree &t) -> ViewController * {
                    SocialLoginSheet::show(
                        SocialPlatform::Microblog,
                        LocalSocialClient::trialAccount(SocialPlatform::Microblog, QString()), [](bool) {},
                        t.window.get());
                    return t.home;
                },
                [](ViewController *s) {
                    QWidget *card = findWidget(s->view()->window(), QStringLiteral("socialLoginSheetCard"));
                    return card && card->isVisible();
                },
                {QStringLiteral("socialLoginSheetUid"), QStringLiteral("socialLoginSheetNote"),
                 QStringLiteral("socialLoginSheetAuthorise")}};
    }
    if (name == QLatin1String("feedback")) {
        return {[](HomeTree &t) { return pushed(t.outer, SceneName::FeedbackViewController); },
                [](ViewController *) { return true; },
                {QStringLiteral("placeHolderLabel"), QStringLiteral("sendButton")}};
    }
    if (name == QLatin1String("comment box")) {
        // The reading page's comments, empty, and the box to write one.
        return {[](HomeTree &t) -> ViewController * {
                    DetailViewController *page = openArticle(t);
                    if (page)
                        click(page->buttonComment());
                    return page;
                },
                [](ViewController *s) {
                    auto *page = qobject_cast<DetailViewController *>(s);
                    return page && page->commentPopover() && page->commentPopover()->popover();
                },
                {QStringLiteral("inputBarText"), QStringLiteral("inputBarSend")}};
    }
    if (name == QLatin1String("note panel")) {
        // The reading page's note panel as it opens, empty.
        return {[](HomeTree &t) -> ViewController * {
                    DetailViewController *page = openArticle(t);
                    if (page)
                        page->notes()->writeNote();
                    return page;
                },
                [](ViewController *s) {
                    auto *page = qobject_cast<DetailViewController *>(s);
                    return page && page->notes()->noteBackView() && page->notes()->noteBackView()->isVisible();
                },
                {QStringLiteral("noteTextView")}};
    }
    if (name == QLatin1String("topic")) {
        return {[](HomeTree &t) {
                    auto *topic = new NewsSubjectViewController;
                    topic->setTopicsId(kTopic);
                    t.centre->pushViewController(topic, false);
                    return topic;
                },
                [](ViewController *s) {
                    auto *topic = qobject_cast<NewsSubjectViewController *>(s);
                    return topic && showsRows(topic->tableView()) && picturesArrived(topic->tableView());
                },
                {QStringLiteral("articleTitle")}};
    }
    // The video channel's list, its rows with their badges.
    return {[](HomeTree &t) -> ViewController * {
                const QList<HomePageNewsListViewController *> lists = t.home->vcs();
                for (int i = 0; i < lists.size(); ++i) {
                    if (lists.at(i)->channel().id == kVideoChannel) {
                        click(t.home->slideSwitchView()->tabAt(i));
                        return lists.at(i);
                    }
                }
                return nullptr;
            },
            [](ViewController *s) {
                auto *list = qobject_cast<HomePageNewsListViewController *>(s);
                return list && showsRows(list->customTableView()) && picturesArrived(list->customTableView());
            },
            {QStringLiteral("detailType"), QStringLiteral("hitCountLabel")}};
}

} // namespace

// Every text a reader meets on the screens the reader's day does not pass
// (whose steps check their own screens), read by day and by night under the
// home's veil: the login and registration forms, the book store, the points
// task page, feedback, a topic, the video channel, a source page that
// cannot load, the social login sheet, the reading page's comment box and
// empty note panel, the voice bar, a list's footer and pull header, an
// article's web text, the points store's page, and by day the first run's
// set-up.
// Beside them: read and unread rows differ, and the daily task reminder
// keeps to two lines.
class TestLegibility : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        markHomeGuidesSeen();
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSIntegralViewController::guideVersionKey));
        UserDefaults::standard().setObject(QStringLiteral("120"), QLatin1String(BSMenuDataController::kScoreKey));
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(), DetailViewController::appearVersionKey());
    }
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void screensOffTheWalk_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("screen");
        for (const auto &[theme, suffix] : {std::pair{"0", "day"}, std::pair{"1", "night"}}) {
            for (const char *name :
                 {"login", "registration", "book store", "task page", "feedback", "topic", "video channel",
                  "empty source page", "social login sheet", "comment box", "note panel"}) {
                QTest::addRow("%s by %s", name, suffix) << QString::fromLatin1(theme) << QString::fromLatin1(name);
            }
        }
        // Only a first run shows it, before any theme is chosen.
        QTest::newRow("first-run settings by day") << QStringLiteral("0") << QStringLiteral("first-run settings");
    }
    void screensOffTheWalk()
    {
        QFETCH(QString, theme);
        QFETCH(QString, screen);
        QVERIFY(switchTheme(theme));
        HomeTree tree;
        QVERIFY(tree.home);
        const OffTheWalk way = ::screen(screen);
        ViewController *shown = way.open(tree);
        QVERIFY(shown);
        QVERIFY(waitFor([&] { return !tree.outer->isInTransition() && !tree.centre->isInTransition(); }));
        QVERIFY(waitFor([&] { return way.ready(shown); }, 20000));
        QVERIFY(waitStill(tree.window.get()));
        const QList<ShownText> texts = shownTexts(tree.window.get());
        for (const QString &name : way.mustShow)
            QVERIFY2(checked(texts, name), qPrintable(name));
        expectLegible(texts, screen);
        grabScreenshot(tree.window.get(), QStringLiteral("legibility_") +
                                              QString(screen).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                              themeSuffix(theme));
    }

    // The voice bar's talk area keeps its fixed grey in both themes: its
    // idle and its recording text read on it.
    void voiceBar_data() { addThemeRows(); }
    void voiceBar()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        HomeTree tree;
        RecordView *bar = showLoneVoiceBar(*tree.window);
        QLabel *talk = bar->talkView();
        QVERIFY(waitFor([&] { return talk->isVisible(); }));
        QVERIFY(checked(shownTexts(tree.window.get()), talk->objectName()));
        expectLegible(tree.window.get(), talk->text());
        QTest::mousePress(bar, Qt::LeftButton, {}, talk->geometry().center());
        QVERIFY(bar->isRecord());
        expectLegible(tree.window.get(), talk->text());
        grabScreenshot(tree.window.get(), QStringLiteral("voice_bar") + themeSuffix(theme));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, talk->geometry().center());
        QVERIFY(!bar->isRecord());
    }

    // The article's text, which the reading page writes into its web page in
    // the theme's colours, reads on the page's ground.
    void articleBody_data() { addThemeRows(); }
    void articleBody()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        HomeTree tree;
        DetailViewController *page = openArticle(tree);
        QVERIFY(page);
        const QJsonArray texts =
            QJsonDocument::fromJson(evaluateScript(page->webView(), QLatin1String(kPageTexts)).toString().toUtf8())
                .array();
        QVERIFY(!texts.isEmpty());
        for (const QJsonValue &t : texts) {
            const QColor text = asSeen(tree.window.get(), page->webView(), cssColour(t["colour"].toString()));
            const QColor ground = asSeen(tree.window.get(), page->webView(), cssColour(t["ground"].toString()));
            QVERIFY2(contrastRatio(text, ground) >= kTextContrast,
                     qPrintable(QStringLiteral("<%1> \"%2\": %3 on %4, %5:1")
                                    .arg(t["tag"].toString(), t["text"].toString(), text.name(), ground.name())
                                    .arg(contrastRatio(text, ground), 0, 'f', 2)));
        }
    }

    // The points store, a page of the server's in the in-app web page, as
    // the home's button opens it: each line of its text as the X server
    // shows it (the page's own colours under the home's veil by night), read
    // from the pixels on the line's ground, the goods' descriptions among them.
    void storePage_data() { addThemeRows(); }
    void storePage()
    {
        LANYU_ON_OWN_DISPLAY();
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
        HomeTree tree;
        QVERIFY(tree.home);
        tree.home->clickTheRightButton();
        MRScanWebViewController *page = nullptr;
        QVERIFY(waitFor(
            [&] {
                page = qobject_cast<MRScanWebViewController *>(tree.centre->topViewController());
                return page && !tree.centre->isInTransition() && page->title() == QStringLiteral("积分商城") &&
                       !page->showsStop();
            },
            30000));
        WebView *web = page->webview();
        QJsonObject shown;
        QVERIFY(waitFor(
            [&] {
                shown = QJsonDocument::fromJson(evaluateScript(web, QLatin1String(kPageLines)).toString().toUtf8())
                            .object();
                return !shown.isEmpty();
            },
            30000));
        QVERIFY(waitStill(tree.window.get()));
        const QImage screen =
            tree.window->screen()->grabWindow(tree.window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const double scale = web->width() / shown["width"].toDouble();
        const double ratio = double(screen.width()) / tree.window->width();
        const QRect webArea(web->mapTo(tree.window.get(), QPoint(0, 0)), web->size());
        QStringList faults;
        int descriptions = 0;
        for (const QJsonValue &line : shown["lines"].toArray()) {
            const QRectF box(line["x"].toDouble() * scale, line["y"].toDouble() * scale,
                             line["width"].toDouble() * scale, line["height"].toDouble() * scale);
            const QRect inWindow = box.toAlignedRect().translated(webArea.topLeft());
            if (!webArea.contains(inWindow))
                continue;
            const QRect pixels(QPoint(qFloor(inWindow.left() * ratio), qFloor(inWindow.top() * ratio)),
                               QSize(qCeil(inWindow.width() * ratio), qCeil(inWindow.height() * ratio)));
            const DrawnText drawn = drawnText(screen, pixels);
            if (line["kind"].toString() == QLatin1String("meta"))
                ++descriptions;
            if (drawn.contrast() < kTextContrast)
                faults << QStringLiteral("\"%1\" (%2) %3")
                              .arg(line["text"].toString(), line["kind"].toString(), describe(drawn));
        }
        // What the X server showed, which a widget's grab leaves the page out of.
        screen.save(outputDirectory() +
                    QStringLiteral("/screenshots/legibility_store%1_xvfb.png").arg(themeSuffix(theme)));
        QVERIFY2(descriptions > 0, "no goods description in view");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A list's load-more footer, as the reader reaches the end, and its pull
    // header, as the reader pulls it down.
    void listEdges_data() { addThemeRows(); }
    void listEdges()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        HomeTree tree;
        HomePageNewsListViewController *list = shownList(tree);
        QVERIFY(list);
        QVERIFY(waitStill(tree.window.get()));
        TableView *table = list->customTableView();
        // Looked at before the next page can come: the footer says it loads.
        // (The first scroll to the end puts the footer under the rows, the
        // second shows it.)
        for (int i = 0; i < 2; ++i)
            table->setContentOffset(QPointF(0, table->contentSize().height() - table->height()));
        const QList<ShownText> atTheEnd = shownTexts(tree.window.get());
        QVERIFY(checked(atTheEnd, QStringLiteral("refreshLabel")));
        expectLegible(atTheEnd, QStringLiteral("list end"));

        // The header paints its own text: read as drawn, in its text's band.
        table->setContentOffset(QPointF(0, -40));
        RefreshHeader *header = table->findChild<RefreshHeader *>();
        QVERIFY(header && header->isVisible());
        const QImage shown = tree.window->grab().toImage();
        const QRect band(header->mapTo(tree.window.get(), QPoint(header->width() / 4, header->height() / 2 - 8)),
                         QSize(header->width() / 2, 16));
        const DrawnText drawn = drawnText(shown, band);
        QVERIFY2(drawn.contrast() >= kTextContrast, qPrintable(describe(drawn)));
        table->setContentOffset(QPointF(0, 0));
    }

    // A read row's grey title stands clearly apart from an unread one, which
    // reads well on the list.
    void readRowsStandApart_data() { addThemeRows(); }
    void readRowsStandApart()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        std::unique_ptr<HPNewsContentCell> cell(HPNewsContentPicTableViewCell::fromNib());
        cell->setNews(row(false));
        const QColor unread = textColour(cell->title());
        cell->setNews(row(true));
        const QColor read = textColour(cell->title());
        QVERIFY2(contrastRatio(unread, read) >= 1.5,
                 qPrintable(QStringLiteral("%1 / %2").arg(unread.name(), read.name())));
        QVERIFY2(contrastRatio(unread, listGround()) >= kTextContrast,
                 qPrintable(QStringLiteral("%1 on %2").arg(unread.name(), listGround().name())));
    }

    // The home's daily task reminder on the narrowest screen: two lines, the
    // font shrunk to fit them.
    void taskReminderKeepsToTwoLines_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::newRow("a few") << qint64(3);
        QTest::newRow("longest") << qint64(std::numeric_limits<qint32>::max());
    }
    void taskReminderKeepsToTwoLines()
    {
        QFETCH(qint64, count);
        Window window(QSize(320, 480));
        window.makeKeyAndVisible();
        const QString text = SUNSlideSwitchDemoViewController::reminderText(count, count);
        MRCustomHUD *toast = MRCustomHUD::loadFromNib();
        toast->setAttributeStr(text);
        toast->showHUDInView(&window, 0, QString(), MRCustomHUD::LayoutSingleLabel);
        QLabel *label = toast->singleLabel();
        QCOMPARE(toast->size(), QSize(150, 65));
        QTRY_COMPARE(Animation::alpha(toast), 1.0);
        const QImage shown = toast->grab().toImage().copy(label->geometry());
        QCOMPARE(textLines(shown), 2);
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        grabScreenshot(&window, QStringLiteral("task_reminder_") + QString::number(count));
    }
};

LANYU_TEST(TestLegibility)
#include "tst_legibility.moc"
