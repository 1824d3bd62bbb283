#include "DetailActionsFixture.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "reading/FontSizeSettingView.h"
#include "reading/PopoverMoreView.h"
#include "reading/detail/DetailFontSize.h"
#include "reading/detail/DetailPanels.h"
#include "store/SettingValue.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/TestRegistry.h"

#include <QFile>

namespace {

// Every call the "more" panel makes, by name.
struct MoreCalls : PopoverMoreDelegate
{
    QStringList calls;
    void changeReadLater(PopoverMoreView *) override { calls << QStringLiteral("changeReadLater"); }
    void changeCollect(PopoverMoreView *) override { calls << QStringLiteral("changeCollect"); }
    void writeNote(PopoverMoreView *) override { calls << QStringLiteral("writeNote"); }
    void goSetFontSize(PopoverMoreView *) override { calls << QStringLiteral("goSetFontSize"); }
};

struct FontCalls : FontSizeSettingViewDlegate
{
    int changes = 0;
    void fontSliderValueChange(FontSizeSettingView *) override { ++changes; }
};

// Drags the slider's thumb from where its value stands to the right end.
void dragToEnd(QWidget *window, Slider *slider)
{
    const double at = (slider->value() - slider->minimumValue()) / (slider->maximumValue() - slider->minimumValue());
    const int y = slider->height() / 2;
    const QPoint from = slider->mapTo(window, QPoint(int(15 + at * (slider->width() - 30)), y));
    Finger(window).drag(from, slider->mapTo(window, QPoint(slider->width() + 20, y)));
}

} // namespace

// The "more" and font panels, and the article's text size: the slider
// sizes the text at once and the size outlives the page.
class TestDetailFontSize : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startPageServer(m_control)); }
    void init()
    {
        QVERIFY(resetPageCase(m_control));
        QFile::remove(SettingValue::archivePath());
    }

    // Items in thirds of a 320-point screen, each tap to its delegate call.
    void morePanelItems()
    {
        Window window(QSize(320, 568));
        window.makeKeyAndVisible();
        std::unique_ptr<PopoverMoreView> panel(PopoverMoreView::fromNib());
        panel->customInit();
        QCOMPARE(panel->width(), 320);
        const QStringList names{"moreReadLaterItem", "moreNoteItem", "moreFontSizeItem"};
        for (int i = 0; i < names.size(); ++i) {
            QWidget *item = lanyu::test::findWidget(panel.get(), names.at(i));
            QCOMPARE(item->x(), int(i * 320 / 3.0));
            QCOMPARE(item->width(), int(320 / 3.0));
            QWidget *image = item->findChild<ImageView *>();
            QVERIFY(qAbs(image->x() + image->width() / 2.0 - 160 / 3.0) <= 1);
        }

        // Without a delegate the taps only change the item's state.
        panel->clickMenu(lanyu::test::findWidget(panel.get(), names.at(0)));
        QVERIFY(panel->iscollect());
        MoreCalls calls;
        panel->setDelegate(&calls);
        for (const QString &name : names)
            panel->clickMenu(lanyu::test::findWidget(panel.get(), name));
        panel->clickMenu(panel.get());
        panel->clickReadLater();
        QCOMPARE(calls.calls, (QStringList{"changeCollect", "writeNote", "goSetFontSize", "changeReadLater"}));
        QVERIFY(!panel->iscollect() && !panel->imageCollect()->isHighlighted());
        QVERIFY(panel->isreadlater() && panel->imageReadLater()->isHighlighted());
    }

    // The page's size moves the slider without a call; the reader's moves call.
    void fontPanelSlider()
    {
        Window window;
        window.makeKeyAndVisible();
        std::unique_ptr<FontSizeSettingView> panel(FontSizeSettingView::fromNib(&window));
        panel->customInit();
        FontCalls calls;
        panel->setDelegate(&calls);
        QCOMPARE(panel->fontSizeSlider()->minimumValue(), 80.0f);
        QCOMPARE(panel->fontSizeSlider()->maximumValue(), 150.0f);
        panel->setFontSize(120);
        QCOMPARE(panel->fontSize(), 120.0f);
        QCOMPARE(panel->fontSizeSlider()->value(), 120.0f);
        QCOMPARE(calls.changes, 0);
        panel->show();
        Slider *slider = panel->fontSizeSlider();
        dragToEnd(&window, slider);
        QVERIFY(calls.changes > 0);
        QVERIFY(slider->value() > 140);
    }

    // The slider sizes the rendered text at once; the size goes into the
    // settings when the page is left, and the next page starts with it.
    void sliderSizesTheTextAndTheSizeIsKept()
    {
        storeCompleteRow(kArticle, QStringLiteral("字号"), QStringLiteral("<p>第一段。</p><p>第二段。</p>"));
        const QString fontSize = QStringLiteral("getComputedStyle(document.getElementsByTagName('font')[0]).fontSize");
        float chosen = 0;
        {
            OpenPage open(record(kArticle));
            QVERIFY(openLoaded(open));
            DetailViewController *page = open.page;
            QCOMPARE(page->fontSize(), 100.0f);
            const QString normal = open.script(fontSize).toString();
            const double heightBefore = page->scrollview()->contentSize().height();

            tapOn(open, page->buttonMore());
            QTRY_COMPARE(page->panels()->moreView()->y(),
                         page->panels()->moreBackView()->height() - page->panels()->moreView()->height());
            tapOn(open, lanyu::test::findWidget(page->panels()->moreView(), QStringLiteral("moreFontSizeItem")));
            FontSizeSettingView *panel = page->panels()->fontSizeView();
            QVERIFY(panel);
            QTRY_COMPARE(panel->y(), page->panels()->changeFontBackView()->height() - panel->height());
            QCOMPARE(panel->fontSizeSlider()->value(), 100.0f);
            Slider *slider = panel->fontSizeSlider();
            dragToEnd(open.window.get(), slider);
            chosen = slider->value();
            QVERIFY(chosen > 140);
            QCOMPARE(page->fontSize(), chosen);
            QTRY_VERIFY(open.script(fontSize).toString() != normal);
            QCOMPARE(open.script(fontSize).toString().chopped(2).toDouble(),
                     normal.chopped(2).toDouble() * chosen / 100.0);
            QTRY_VERIFY(page->scrollview()->contentSize().height() > heightBefore);
            QCOMPARE(page->relateView()->y(), page->webView()->y() + page->webView()->height());

            open.nav()->popViewController(false);
            QTRY_VERIFY(SettingValue::readSettingValue() && SettingValue::readSettingValue()->fontSize == chosen);
        }
        OpenPage again(record(kArticle));
        QVERIFY(openLoaded(again));
        QCOMPARE(again.page->fontSize(), chosen);
    }

    // Read to the end at the largest size, then made smaller: the shorter
    // body brings the page back to its new end instead of leaving it
    // scrolled past it, empty between the bars.
    void smallerTextAtTheEndKeepsThePageShown()
    {
        QString body;
        for (int i = 0; i < 120; ++i)
            body += QStringLiteral("<p>第%1段：澜屿港的清晨，渡轮靠岸，码头上的人们开始了一天的忙碌。</p>").arg(i);
        storeCompleteRow(kArticle, QStringLiteral("字号"), body);
        SettingValue largest;
        largest.fontSize = 150;
        QVERIFY(SettingValue::writeSettingValue(largest));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        QCOMPARE(page->fontSize(), 150.0f);
        ScrollView *scroll = page->scrollview();
        const double tall = scroll->contentSize().height();
        scroll->setContentOffset(scroll->maximumContentOffset());

        page->fontSizer()->fontSliderValueChange(80);
        QTRY_VERIFY(scroll->contentSize().height() < tall * 0.75);
        QCOMPARE(scroll->contentOffset(), scroll->maximumContentOffset());
        // The end of the article (its related block) is on the screen.
        const QRect shown(QPoint(0, 0), scroll->size());
        QVERIFY(shown.intersects(QRect(page->relateView()->mapTo(scroll, QPoint(0, 0)), page->relateView()->size())));
    }

    // A page left without touching the slider still writes its size.
    void leavingWritesTheSizeEveryTime()
    {
        storeCompleteRow(kArticle, QStringLiteral("字号"), QStringLiteral("<p>正文。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        SettingValue cleared;
        QVERIFY(SettingValue::writeSettingValue(cleared));
        open.nav()->popViewController(false);
        QTRY_COMPARE(SettingValue::readSettingValue()->fontSize, 100.0f);
    }
};

LANYU_TEST(TestDetailFontSize)
#include "tst_detail_font_size.moc"
