/*
 * Drives the about page on a real navigation stack through pushScene and checks what it shows and
 * what it dials. Each test opens its own window. init installs a fresh RecordingLinks as the
 * shared OutsideLinks, so a tapped number lands in a list instead of being called. cleanup drops
 * the window, unhooks the recorder and restores the introduction saved in initTestCase, so
 * longIntroduction's change never reaches later tests. shownLines lays a label's text out again to
 * see where its lines break, and the dialling tests reach the call sheet only by clicking the
 * telephone label.
 */
#include "PagesFixture.h"

#include "personal/about/AboutContents.h"
#include "personal/about/AboutViewController.h"
#include "platform/core/Settings.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/SceneNames.h"
#include "ui/base/TessioBaseViewController.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>

using namespace lanyu::test;

namespace {

// The lines a label shows its text in, laid out as the label lays it out.
QStringList shownLines(const QLabel *label)
{
    // Without word wrap the label breaks only at explicit newlines, so splitting on them gives its
    // lines directly.
    if (!label->wordWrap())
        return label->text().split(QLatin1Char('\n'));
    // The document copies the label's font, wrap mode and content width with no margin of its own,
    // so its line breaks can be compared with the label's.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label->font());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(label->text());
    // contentsRect leaves out the label's frame and margins, which is the width text is actually
    // drawn in.
    document.setTextWidth(label->contentsRect().width());
    // Asking for the size forces a layout; the block layouts read below only have lines once that
    // has happened.
    document.size(); // lays the document out
    QStringList lines;
    // Blocks are the newline-separated paragraphs; each contributes its wrapped lines in order,
    // each cut from the block text by its start and length.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    }
    return lines;
}

} // namespace

// The about page, pushed by scene id on a real navigation stack; the numbers
// it dials are recorded instead of called.
class TestAbout : public QObject
{
    Q_OBJECT
    std::unique_ptr<Window> m_window;
    // A QPointer, so a test that runs after the window is destroyed sees null instead of a
    // dangling controller.
    QPointer<NavigationController> m_nav;
    // Shared with OutsideLinks::setShared, so the test can read opened() while the app holds the
    // same recorder.
    std::shared_ptr<RecordingLinks> m_links;
    // The AboutIntroduction setting as it stood before any test ran; cleanup writes it back.
    QVariant m_introduction;

    AboutViewController *openAbout()
    {
        // Null when the page never came on screen, which is why every caller QVERIFYs the result.
        return pages::pushScene<AboutViewController>(SceneName::AboutViewController, m_window, m_nav);
    }
    // Looked up by object name on each call rather than stored, because the sheet is destroyed
    // when it closes; the tests wait for this to return null.
    QWidget *sheet() const { return find<QWidget>(m_window.get(), QStringLiteral("actionSheet")); }
    // Opens the sheet the way a user does and hands back the controller's own sheet, or null if
    // the click failed or no visible sheet appeared.
    ActionSheet *openSheet(AboutViewController *screen)
    {
        if (!click(screen->telephoneLabel()) || !waitFor([&] { return sheet() && sheet()->isVisible(); }))
            return nullptr;
        return screen->callSheet();
    }

private Q_SLOTS:
    // Read once for the whole case, before any test can change it.
    void initTestCase() { m_introduction = Settings::shared().value(Settings::AboutIntroduction); }
    void init()
    {
        // A new recorder for each test, so opened() always starts empty.
        m_links = std::make_shared<RecordingLinks>();
        OutsideLinks::setShared(m_links);
    }
    void cleanup()
    {
        // The window goes first, taking the page and any sheet with it, before the recorder is
        // unhooked.
        m_window.reset();
        OutsideLinks::setShared(nullptr);
        Settings::shared().setValue(Settings::AboutIntroduction, m_introduction);
        QVERIFY(passTurn());
    }

    // The product's settings as the page shows them.
    void contentsFromTheSettings()
    {
        // The page's contents built straight from the settings: two contact lines, and one
        // telephone line whose shared area code appears once in parentheses, while the dial digits
        // join code and number without them.
        const AboutContents contents = AboutContents::fromSettings();
        QVERIFY(!contents.introduction.isEmpty());
        QCOMPARE(contents.contactLines.size(), 2);
        QVERIFY(contents.contactLines.first().endsWith(QStringLiteral("）")));
        QCOMPARE(contents.telephoneLine(), QStringLiteral("(000)5550101/5550102"));
        QCOMPARE(contents.telephoneDigits(), QStringList({"0005550101", "0005550102"}));

        // With differing area codes each number carries its own, and the dial URL keeps digits
        // only, so "8765-4321" dials as "87654321".
        AboutContents apart;
        apart.telephones = {{"0591", "8765-4321"}, {"0592", "555 0102"}};
        QCOMPARE(apart.telephoneLine(), QStringLiteral("(0591)8765-4321/(0592)555 0102"));
        QCOMPARE(apart.telephones.at(0).dialUrl().toString(), QStringLiteral("tel:059187654321"));
    }

    // The page: the introduction's label as tall as its text, the block below
    // it, each line under the one before, the content covering them all.
    void pageLayout()
    {
        AboutViewController *screen = openAbout();
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("关于我们"));
        QCOMPARE(screen->backScrollView()->contentInset().top, 64.0);
        QLabel *text = screen->text();
        QCOMPARE(text->text(), AboutContents::fromSettings().introduction);
        QCOMPARE(screen->cooperationLabel()->text(), QStringLiteral("     商务合作："));
        QList<QWidget *> lines{text, screen->cooperationLabel()};
        for (QLabel *contact : screen->contactLabels())
            lines << contact;
        lines << screen->telephoneLabel();
        for (int i = 1; i < lines.size(); ++i) {
            // geometry().bottom() is the last pixel row, hence the +1: a label ending on row 99
            // puts the next one at 100 + kMargin.
            QCOMPARE(lines[i]->y(), lines[i - 1]->geometry().bottom() + 1 + AboutViewController::kMargin);
            QCOMPARE(lines[i]->x(), AboutViewController::kMargin);
            // right() is the last pixel column, so a strict less-than leaves at least kMargin
            // columns free on the right.
            QVERIFY(lines[i]->geometry().right() < m_window->width() - AboutViewController::kMargin);
        }
        QCOMPARE(screen->telephoneLabel()->text(), QStringLiteral("(000)5550101/5550102"));
        QVERIFY(screen->telephoneLabel()->font().underline());
        // Content taller than the telephone label's bottom keeps the label reachable by scrolling;
        // equal widths mean no sideways scroll.
        QVERIFY(screen->backScrollView()->contentSize().height() > screen->telephoneLabel()->geometry().bottom());
        QCOMPARE(screen->backScrollView()->contentSize().width(), qreal(screen->backScrollView()->width()));
    }

    // At every phone width a contact's lines break between words or at
    // punctuation: its address and each word of its name stay on one line.
    void contactsBreakBetweenWords_data()
    {
        // One row per phone screen size; the window is opened at exactly that size.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("320") << 320 << 568;
        QTest::newRow("375") << 375 << 667;
        QTest::newRow("414") << 414 << 736;
    }
    void contactsBreakBetweenWords()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        auto *screen = pages::pushScene<AboutViewController>(SceneName::AboutViewController, m_window, m_nav,
                                                             QSize(width, height));
        QVERIFY(screen);
        QCOMPARE(m_window->width(), width);
        // Checked against the raw AboutContacts setting, one label per entry in the same order.
        const QVariantList contacts = Settings::shared().value(Settings::AboutContacts).toList();
        QCOMPARE(screen->contactLabels().size(), contacts.size());
        for (int i = 0; i < contacts.size(); ++i) {
            QLabel *label = screen->contactLabels().at(i);
            const QStringList lines = shownLines(label);
            const QVariantMap contact = contacts.at(i).toMap();
            // The words that must stay whole: the contact's mail address, plus each
            // space-separated word of its name.
            QStringList words = contact.value("name").toString().split(' ', Qt::SkipEmptyParts);
            words.prepend(contact.value("mail").toString());
            for (const QString &word : std::as_const(words)) {
                // A word counts as whole when some single shown line contains it; the failure
                // message joins the lines with " / ".
                const bool whole =
                    std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(word); });
                QVERIFY2(whole, qPrintable(QStringLiteral("\"%1\" broken in %2").arg(word, lines.join(" / "))));
            }
            // Nothing lost, nothing beyond the page.
            QCOMPARE(lines.join(QString()).remove(' '), QString(screen->contents().contactLines.at(i)).remove(' '));
            // Checked at this row's width, not the default phone's.
            QVERIFY(label->geometry().right() < width - AboutViewController::kMargin);
        }
        // One screenshot per width, e.g. about_320.
        grabScreenshot(m_window.get(), QStringLiteral("about_%1").arg(width));
    }

    // A long introduction grows the label, moves the block down and makes the page scroll.
    void longIntroduction()
    {
        // The default page is measured first; resetting the window makes the second open start
        // from a fresh stack.
        AboutViewController *shortPage = openAbout();
        QVERIFY(shortPage);
        const int shortHeight = shortPage->text()->height();
        const int shortTel = shortPage->telephoneLabel()->y();
        m_window.reset();

        // Six copies of the normal introduction.
        const QString longText = AboutContents::fromSettings().introduction.repeated(6);
        Settings::shared().setValue(Settings::AboutIntroduction, longText);
        AboutViewController *screen = openAbout();
        QVERIFY(screen);
        QLabel *text = screen->text();
        // Six times the text should need well over four times the height at the same width.
        QVERIFY(text->height() > 4 * shortHeight);
        // The label is at least as tall as its text needs at its width, so nothing is cut off.
        QVERIFY(text->heightForWidth(text->width()) <= text->height());
        // The telephone line moves down by exactly the label's growth: a label at 100 with the
        // line at 300 that grows to 500 puts the line at 700.
        QCOMPARE(screen->telephoneLabel()->y() - text->height(), shortTel - shortHeight);
        ScrollView *scroll = screen->backScrollView();
        QVERIFY(scroll->contentSize().height() > scroll->height());
        // A positive maximum offset means the page can actually scroll.
        QVERIFY(scroll->maximumContentOffset().y() > 0);
    }

    // The sheet offers both numbers; each button dials its own, cancel none.
    void dialling_data()
    {
        // Button -1 taps the sheet away from its buttons instead of pressing one.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("dialled"); // empty: nothing
        QTest::newRow("first") << 0 << "tel:0005550101";
        QTest::newRow("second") << 1 << "tel:0005550102";
        QTest::newRow("cancel") << 2 << QString();
        QTest::newRow("dimmed screen") << -1 << QString();
    }
    void dialling()
    {
        QFETCH(int, button);
        QFETCH(QString, dialled);
        AboutViewController *screen = openAbout();
        QVERIFY(screen);
        QVERIFY(openSheet(screen));
        QCOMPARE(find<QLabel>(sheet(), QStringLiteral("actionSheetTitle"))->text(),
                 QStringLiteral("请选择要拨打的电话"));
        // The sheet shows three buttons in order: the first number, the second, then cancel.
        for (int i = 0; i < 3; ++i) {
            auto *shown = find<QAbstractButton>(sheet(), QStringLiteral("actionSheetButton%1").arg(i));
            QVERIFY(shown);
            QCOMPARE(shown->text(), QStringList({"0005550101", "0005550102", "取消"}).at(i));
        }
        // A negative button clicks the centre of the sheet's width 100 pixels down, which is the
        // dimmed-screen row.
        if (button >= 0)
            QVERIFY(click(sheet(), QStringLiteral("actionSheetButton%1").arg(button)));
        else
            QVERIFY(click(sheet(), QPoint(sheet()->width() / 2, 100)));
        // Every choice closes the sheet; the recorder is read only once it is gone.
        QTRY_VERIFY(!sheet());
        const QList<QUrl> opened = m_links->opened();
        // An empty expectation means nothing may have been opened; otherwise exactly one URL, the
        // chosen number's.
        if (dialled.isEmpty()) {
            QVERIFY(opened.isEmpty());
        } else {
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().toString(), dialled);
        }
    }

    // Leaving with the sheet up takes the sheet along.
    void sheetGoesWithThePage()
    {
        AboutViewController *screen = openAbout();
        QVERIFY(screen);
        QVERIFY(openSheet(screen));
        // Watched with a QPointer so its destruction after the pop can be awaited.
        QPointer<AboutViewController> watched = screen;
        // The pop is not animated, and the sheet is still up when it happens.
        m_nav->popViewController(false);
        QTRY_VERIFY(!watched);
        QTRY_VERIFY(!sheet());
        // Removing the page with the sheet must not dial either number.
        QVERIFY(m_links->opened().isEmpty());
    }
};

LANYU_TEST(TestAbout)
#include "tst_about.moc"
