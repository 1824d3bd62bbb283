/*
 * Checks the reading page's smaller views one by one. A comment cell is filled twice to see what
 * reuse keeps. The related-article cell stores its id. The page icons exist in both themes, and
 * the night set differs. The network alert covers the screen in theme colours and deletes itself
 * when its button is tapped.
 */
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "reading/Comment.h"
#include "reading/CommentViews.h"
#include "reading/ReadingIcons.h"
#include "reading/SCNetworkAlertView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// The comment row, the related-article row and the network alert.
class TestCommentViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commentRowShowsItsCommentAndKeepsAPictureWithoutAddress()
    {
        // The cell comes from its nib and is owned by the unique_ptr, so it is deleted at the end
        // of the test.
        std::unique_ptr<CommentCell> cell(CommentCell::fromNib());
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("CustomCommentCell"));
        Comment first{QStringLiteral("10:20"), QStringLiteral("写得好"), QStringLiteral("海风"),
                      QStringLiteral("http://127.0.0.1:9/avatar.png"), 5};
        cell->showComment(first);
        QCOMPARE(cell->userNameLabel()->text(), first.userName);
        QCOMPARE(cell->dateLabel()->text(), first.dateTime);
        QCOMPARE(cell->commentTextView()->text(), first.comment);
        // The avatar address is handed to the image view as a URL; the port is not expected to
        // answer, so the placeholder stays.
        QCOMPARE(cell->userImageView()->imageURL(), QUrl(first.url));
        // The placeholder shows while the picture loads.
        QCOMPARE(cell->userImageView()->image().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 BSThemeManager::themeImageNamed(QStringLiteral("sidebar_icon_login_head"))
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied));

        // Reused for a comment without a picture: the picture view is left alone.
        Comment second{QStringLiteral("11:00"), QStringLiteral("同意"), QStringLiteral("潮声"), QString(), 0};
        cell->showComment(second);
        QCOMPARE(cell->userNameLabel()->text(), second.userName);
        // The second comment has no address, so the URL from the first comment is still set after
        // reuse.
        QCOMPARE(cell->userImageView()->imageURL(), QUrl(first.url));
    }

    void relatedRowCarriesItsArticle()
    {
        RelatedArticlesTableViewCell cell;
        QCOMPARE(cell.reuseIdentifier(), QStringLiteral("RelatedArticlesTableViewCellId"));
        // The id is above the 32-bit int range, so it must survive as a 64-bit value.
        cell.setArticlesId(3000001001LL);
        QCOMPARE(cell.articlesId(), 3000001001LL);
    }

    void pageIconsInBothThemes()
    {
        const QStringList names{"NewsContent_btn_like",        "NewsContent_btn_like_sel", "NewsContent_btn_dislike",
                                "NewsContent_btn_dislike_sel", "NewsContent_btn_collect",  "NewsContent_btn_share",
                                "NewsContent_btn_more",        "NewsContent_btn_comment",  "NewsContent_btn_listen"};
        QList<QImage> day;
        for (const QString &name : names) {
            day << ReadingIcons::image(name);
            QVERIFY2(!day.last().isNull(), qPrintable(name));
        }
        BSThemeManager *theme = BSThemeManager::shareThemeManager();
        // Changing the theme unpacks its files in the background, so icons are read only after the
        // id reads "1" and unpacking has ended.
        theme->changeTheme(QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(theme->themeId() == QLatin1String("1") && !theme->isUnpacking(), 30000);
        for (int i = 0; i < names.size(); ++i) {
            const QImage night = ReadingIcons::image(names.at(i));
            QVERIFY2(!night.isNull(), qPrintable(names.at(i)));
            // Every night icon must differ from its day one, except the "_sel" icons, which may be
            // the same in both themes.
            QVERIFY2(night != day.at(i) || names.at(i).endsWith(QLatin1String("_sel")), qPrintable(names.at(i)));
        }
        // The day theme is restored so that later tests start from theme "0".
        theme->changeTheme(QStringLiteral("0"));
        QTRY_COMPARE(theme->themeId(), QStringLiteral("0"));
    }

    void networkAlertCoversTheScreenUntilItsButton()
    {
        Window window;
        window.makeKeyAndVisible();
        // QPointer turns null when the alert is deleted, which is how the final check sees it
        // close.
        QPointer<SCNetworkAlertView> alert = SCNetworkAlertView::fromNib(&window);
        alert->customInit();
        alert->show();
        QCOMPARE(alert->geometry(), QRect(QPoint(0, 0), Window::mainScreenSize()));
        QCOMPARE(alert->title()->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(NewsContent_pop_title_textColor));
        QCOMPARE(alert->content()->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(NewsContent_pop_contents_textColor));
        // A corner radius of half the button height gives round ends; for a 40-pixel button the
        // style must contain 20px.
        QVERIFY(alert->konwButton()->styleSheet().contains(
            QStringLiteral("border-radius: %1px").arg(alert->konwButton()->height() / 2)));
        const QImage shot = alert->grab().toImage();
        // The point sits 20 to the right of and 8 below the card's top-left corner, inside the
        // card, so its pixel shows the card background.
        const QPoint cardPoint = alert->alertView()->geometry().topLeft() + QPoint(20, 8);
        QCOMPARE(QColor(shot.pixel(cardPoint)), BSThemeManager::getColorWithColorUse(NewsContent_pop_bg));
        lanyu::test::grabScreenshot(&window, QStringLiteral("reading-network-alert"));

        // After the click the alert deletes itself, and QTRY_VERIFY waits for the QPointer to turn
        // null.
        QVERIFY(lanyu::test::click(alert->konwButton()));
        QTRY_VERIFY(!alert);
    }
};

LANYU_TEST(TestCommentViews)
#include "tst_comment_views.moc"
