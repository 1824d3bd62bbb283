/*
 * Builds each ready-made view inside a phone-sized window and saves a screenshot of each state it
 * is put in: alerts, an action sheet, a popover holding an input bar, a board of controls, image
 * views under a stretchable header, and a web view. Screen gives every case the same grey page
 * with a caption. picture paints a gradient with a dark hill for the image views. save shows a
 * widget, lets pending events run, grabs it, and fails if no file was written. Alerts, sheets and
 * popovers are dismissed after their shots.
 */
#include "WebViewTestSupport.h"

#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/AlertView.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/StretchableHeader.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/WebView.h"
#include "support/Contrast.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

using lanyu::test::grabScreenshot;

namespace {

// A phone-sized window with a plain page behind what a case shows.
struct Screen
{
    // Owns the window for the length of a case. The case's views are its children or are shown
    // over it.
    QWidget window;
    Screen()
    {
        // 375 by 667, the size every gallery case lays its views out against.
        window.resize(375, 667);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
        window.setPalette(palette);
        // Without auto-fill, the grey Window colour in the palette would not be painted behind the
        // children.
        window.setAutoFillBackground(true);
        auto *note = new QLabel("澜屿晨报 · 控件", &window);
        note->setGeometry(16, 30, 300, 24);
    }
};

// The gradient fills every pixel, so the image, which starts uninitialised, has no stray content
// left. The dark ellipse is centred on the bottom edge, so only its upper half shows.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(80, 150, 220));
    sky.setColorAt(1, QColor(250, 210, 150));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(40, 90, 60));
    painter.setPen(Qt::NoPen);
    // Worked size: for 375 by 200 the ellipse is centred at (125, 200) with radii 187 and 100.
    painter.drawEllipse(QPoint(size.width() / 3, size.height()), size.width() / 2, size.height() / 2);
    return image;
}

// Shows the widget, runs pending events, then grabs it under a name prefixed with gallery-.
void save(QWidget *widget, const QString &name)
{
    widget->show();
    // Lets queued layout and paint events run, so the grab shows the settled view rather than the
    // state before the show.
    QCoreApplication::processEvents();
    const QString path = grabScreenshot(widget, "gallery-" + name);
    // QVERIFY2 returns only from save, so a failed save is recorded but the calling case carries
    // on.
    QVERIFY2(QFileInfo::exists(path), qPrintable(name));
}

} // namespace

// Opens each ready-made view in a phone-sized window and saves what it shows
// under test-output/screenshots, for a person to look at.
class TestGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void alerts()
    {
        Screen screen;
        screen.window.show();
        auto *alert =
            new AlertView("版本更新", "澜屿晨报有新版本了，更新后阅读更流畅。", nullptr, "下次提醒", {"马上升级"});
        // Shown over the window, so the window's grab includes the alert.
        alert->show(&screen.window);
        save(&screen.window, "alert-two-buttons");
        // Dismissing this alert closes it before the next one opens over the same window.
        alert->dismissWithClickedButtonIndex(0);

        // Two entries in the list plus the separate cancel title give the three-button layout.
        auto *three = new AlertView("澜屿晨报推送消息", "台风“海燕”今夜登陆澜屿", nullptr, "忽略", {"查看", "稍后"});
        three->show(&screen.window);
        save(&screen.window, "alert-three-buttons");
        three->dismissWithClickedButtonIndex(0);
    }

    void actionSheet()
    {
        Screen screen;
        screen.window.show();
        auto *sheet = new ActionSheet("分享到", nullptr, "取消", "删除笔记", {"新浪微博", "微信好友"});
        sheet->showInView(&screen.window);
        save(&screen.window, "action-sheet");
        // The sheet is dismissed through the cancel index it reports itself, not through a fixed
        // number.
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex());
    }

    void popoverWithInputBar()
    {
        Screen screen;
        screen.window.show();
        // Hand-laid content: a centred label over the top 420 px, and the input bar on the last 40
        // px, 420 + 40 = 460.
        auto *content = new QWidget;
        content->resize(280, 460);
        auto *empty = new QLabel("暂无评论", content);
        empty->setAlignment(Qt::AlignCenter);
        empty->setGeometry(0, 0, 280, 420);
        auto *bar = new InputBar(content);
        bar->setPlaceholder("写写评论...");
        bar->setGeometry(0, 420, 280, 40);
        auto *popover = new Popover;
        popover->showAtPoint(QPoint(300, 623), &screen.window, content);
        save(&screen.window, "popover-comments");
        // Three lines make the bar grow upward inside the popover for the second shot.
        bar->setText("澜屿的清晨\n海风很大\n适合读报");
        save(&screen.window, "popover-comments-grown");
        popover->dismiss();
    }

    void controls()
    {
        // This case never shows the window itself; save shows it before grabbing.
        Screen screen;
        QWidget &w = screen.window;
        auto *off = new Switch(&w);
        off->move(20, 70);
        auto *on = new Switch(&w);
        on->move(90, 70);
        on->setOn(true);
        auto *themed = new Switch(&w);
        themed->move(160, 70);
        themed->setOnTintColor(QColor(0xff, 0x6a, 0x67));
        // The tint is set before the switch is turned on, and the track shows it once on.
        themed->setOn(true);

        auto *slider = new Slider(&w);
        slider->setGeometry(20, 120, 335, 31);
        slider->setMinimumValue(80);
        slider->setMaximumValue(140);
        // 100 lies a third of the way along 80 to 140: (100 − 80) / 60.
        slider->setValue(100);

        auto *segments = new SegmentedControl({"热门推荐", "书籍分类"}, &w);
        segments->setGeometry(87, 170, 200, 29);
        segments->setSelectedSegmentIndex(0);
        auto *mode = new SegmentedControl({"图文", "纯文字"}, &w);
        mode->setGeometry(87, 210, 200, 29);
        mode->setTintColor(QColor(0x46, 0x9b, 0xd5));
        mode->setSelectedSegmentIndex(1);

        auto *field = new TextField(&w);
        field->setGeometry(20, 260, 335, 36);
        field->setPlaceholderText("请输入用户名");
        field->setStyleSheet("background: white; padding-left: 8px;");
        auto *view = new TextView(&w);
        view->setGeometry(20, 310, 335, 80);
        view->setPlaceholder("写下你的笔记吧...");
        view->setPlaceholderColor(Qt::gray);
        view->setStyleSheet("background: white;");

        const QStringList tabs{"要闻", "本地", "财经", "体育"};
        for (int i = 0; i < tabs.size(); ++i) {
            auto *tab = new GradientLabel(&w);
            QFont font = tab->font();
            font.setPixelSize(16);
            font.setBold(true);
            tab->setFont(font);
            tab->setText(tabs.at(i));
            tab->setGeometry(20 + i * 85, 410, 60, 31);
            // Tab 0 gets 1.0, tab 1 gets 0.5 and the rest get 0.0. So the first tab shows wholly
            // in the first colour, the second half and half, and the others in the second colour.
            const qreal fraction = i == 1 ? 0.5 : i == 0 ? 1.0 : 0.0;
            tab->setColors({QColor(0xd0, 0x30, 0x30), QColor(0x33, 0x33, 0x2e)});
            tab->setStartPoint({fraction, 0});
            tab->setEndPoint({fraction, 0});
        }

        auto *bar = new InputBar(&w);
        bar->setPlaceholder("写写评论...");
        // Set on the last 40 px of the 667 px window: 627 + 40 = 667.
        bar->setGeometry(0, 627, 375, 40);
        save(&w, "controls");
    }

    void imageViewAndHeader()
    {
        Screen screen;
        auto *header = new StretchableHeader(200, &screen.window);
        // Sized to its resting height across the full width before any content goes in.
        header->resize(375, 200);
        auto *image = new ImageView(picture({375, 200}));
        image->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        header->setContentView(image);
        header->setTabs({"我的收藏", "历史记录", "稍后阅读"});
        save(&screen.window, "stretchable-header");
        // Pulled 80 past the top, the header grows to 280 as in the controls test, and the second
        // shot shows it stretched.
        header->scrollViewDidScroll(-80);
        save(&screen.window, "stretchable-header-pulled");

        // A 200 by 100 picture in a 150 by 150 view, with a white ground for any area the picture
        // leaves uncovered.
        auto *fit = new ImageView(picture({200, 100}), &screen.window);
        fit->setGeometry(20, 320, 150, 150);
        fit->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        fit->setStyleSheet("background: white;");
        auto *round = new ImageView(picture({80, 80}), &screen.window);
        round->setGeometry(200, 320, 80, 80);
        // A radius of half the 80 px side gives round corners that meet.
        round->setCornerRadius(40);
        // Both views are added after save has already shown the window, and children added to a
        // visible parent need their own show.
        fit->show();
        round->show();
        save(&screen.window, "image-views");
    }

    void webView()
    {
        Screen screen;
        WebView view(&screen.window);
        view.setGeometry(0, 64, 375, 603);
        // loadAndWait receives both the view and the recording delegate, and the lambda starts the
        // load.
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        screen.window.show();
        QVERIFY(loadAndWait(view, delegate, [&] {
            view.loadHTMLString("<body bgcolor='#f0f0f0'><h2>澜屿港迎来第一艘远洋货轮</h2>"
                                "<p style='line-height:1.529;font-size:17px;color:#33332e'>"
                                "清晨六点，澜屿港的汽笛声划破了海面上的薄雾。</p></body>");
        }));
        // The engine's compositor shows the loaded page a little after the
        // load: its heading drawn on the page's ground.
        QVERIFY(lanyu::test::waitFor(
            [&] { return lanyu::test::drawnText(screen.window.grab(view.geometry()).toImage()).contrast() > 4.5; }));
        save(&screen.window, "web-view");
    }
};

LANYU_TEST(TestGallery)
#include "tst_gallery.moc"
