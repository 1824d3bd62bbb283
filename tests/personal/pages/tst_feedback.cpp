/*
 * Exercises the feedback screen against a sample server started by AppServerFixture, covering the
 * text limit, the placeholder hint and what sending does. initTestCase starts the server with its
 * store and each init asks it for a fresh reader. openFeedback pushes the screen and then builds a
 * HudLog on the new window, so HUD texts shown afterwards are collected in m_huds. Requests are
 * checked through the fixture's log and lastBody for 1109, and fault() sets how the server answers
 * before a send. cleanup drops the HudLog before the window it was built on.
 */
#include "PagesFixture.h"

#include "personal/feedback/FeedbackLimit.h"
#include "personal/feedback/FeedbackViewController.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "support/AppServerFixture.h"
#include "support/HudLog.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/SceneNames.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace lanyu::test;

// The feedback screen, pushed by scene id over a base screen on a real
// navigation stack, against the sample server.
class TestFeedback : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;
    // Rebuilt on each open, since it is tied to that open's window.
    std::unique_ptr<HudLog> m_huds;

    FeedbackViewController *openFeedback()
    {
        auto *screen = pages::pushScene<FeedbackViewController>(SceneName::FeedbackViewController, m_window, m_nav);
        // Made only after the push, because the window it watches is created inside pushScene.
        m_huds = std::make_unique<HudLog>(m_window.get());
        return screen;
    }
    // Goes through the system clipboard and the view's own paste, so the text meets the same
    // insertion path as a user's paste; focus comes first.
    static void paste(TextView *textView, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        textView->setFocus();
        textView->paste();
    }
    static bool hintShows(FeedbackViewController *screen)
    {
        // Visibility relative to the text view, so the answer does not depend on whether the
        // window itself is showing.
        return screen->placeHolderLabel()->isVisibleTo(screen->customText());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init() { QVERIFY(m_control.freshReader()); }
    void cleanup()
    {
        // The HudLog goes before the window it was built on.
        m_huds.reset();
        m_window.reset();
        QVERIFY(passTurn());
    }

    // Lengths count UTF-16 units and an emoji takes two, so a cut must never fall inside a
    // surrogate pair.
    void cutAtCodePoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cut");
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("short") << "abc" << 5 << "abc";
        QTest::newRow("plain") << "abcdef" << 4 << "abcd";
        // The emoji would occupy units 4 and 5, so a length of 4 stops just before it and leaves
        // "abc".
        QTest::newRow("pair across") << QString("abc" + emoji) << 4 << "abc";
        // Here the emoji fills units 3 and 4 exactly, so the cut keeps it and drops the "c".
        QTest::newRow("pair inside") << QString("ab" + emoji + "c") << 4 << QString("ab" + emoji);
    }
    void cutAtCodePoint()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, cut);
        QCOMPARE(FeedbackLimit::cutAtCodePoint(text, length), cut);
    }

    // The limit as each way of editing meets it on the screen.
    void limit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor"); // -1: the end
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString a200(200, u'a');
        const QString digits300 = QString("0123456789").repeated(30);
        const QString emoji = QStringLiteral("😀");
        // At 200 a typed character is refused, while one typed at the start goes in and pushes the
        // last "a" out.
        QTest::newRow("typing the 201st") << a200 << -1 << "type"
                                          << "b" << a200;
        QTest::newRow("typing at the start of 200") << a200 << 0 << "type"
                                                    << "b" << QString("b" + QString(199, u'a'));
        // A paste keeps only as much as still fits, here the first 200 digits.
        QTest::newRow("pasting 300 into nothing") << QString() << -1 << "paste" << digits300 << digits300.left(200);
        // At 199 the two-unit emoji would make 201, so it is dropped whole; at 198 it fits exactly
        // and the "b" after it is dropped.
        QTest::newRow("an emoji across the boundary")
            << QString(199, u'a') << -1 << "paste" << emoji << QString(199, u'a');
        QTest::newRow("an emoji up to the boundary")
            << QString(198, u'a') << -1 << "paste" << QString(emoji + "b") << QString(QString(198, u'a') + emoji);
        // Return is let through at 200, making 201 units, but typing after it adds nothing more.
        QTest::newRow("Return at 200") << a200 << -1 << "return" << QString() << QString(a200 + "\n");
        QTest::newRow("typing after Return at 201") << a200 << -1 << "return, type"
                                                    << "c" << a200;
    }
    void limit()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        FeedbackViewController *screen = openFeedback();
        QVERIFY(screen);
        TextView *text = screen->customText();
        text->setText(start);
        QCOMPARE(text->text(), start);
        QTextCursor at = text->textCursor();
        // A cursor of -1 means the end of the starting text.
        at.setPosition(cursor < 0 ? int(start.size()) : cursor);
        text->setTextCursor(at);
        text->setFocus();
        // "return, type" falls to the Return branch here and types its input just below.
        if (how == QLatin1String("type"))
            QTest::keyClicks(text, input);
        else if (how == QLatin1String("paste"))
            paste(text, input);
        else
            QTest::keyClick(text, Qt::Key_Return);
        if (how == QLatin1String("return, type"))
            QTest::keyClicks(text, input);
        QCOMPARE(text->text(), expected);
        // The hint must show exactly when the resulting text is empty.
        QCOMPARE(hintShows(screen), expected.isEmpty());
    }

    // The hint shows exactly while the text is empty.
    void hintFollowsTheText()
    {
        FeedbackViewController *screen = openFeedback();
        QVERIFY(screen);
        QLabel *hint = screen->placeHolderLabel();
        QVERIFY(hintShows(screen));
        QVERIFY(hint->text().startsWith(QStringLiteral("关注澜屿晨报公众号：mr-vtq")));
        // At least 60 high, and high enough for the whole hint.
        QCOMPARE(hint->geometry().topLeft(), QPoint(5, 4));
        // The hint sits at (5, 4) and is 30 narrower than the window.
        QCOMPARE(hint->width(), m_window->width() - 30);
        // With a 320-wide window the hint is 290 wide, and its height is 60 or whatever its text
        // needs at that width, whichever is more.
        QCOMPARE(hint->height(), qMax(60, hint->heightForWidth(hint->width())));
        TextView *text = screen->customText();
        text->setFocus();
        QTest::keyClicks(text, "ok");
        QVERIFY(!hintShows(screen));
        // After one Backspace "o" is left and the hint stays hidden; only the second empties the
        // text.
        QTest::keyClick(text, Qt::Key_Backspace);
        QVERIFY(!hintShows(screen));
        QTest::keyClick(text, Qt::Key_Backspace);
        QVERIFY(text->text().isEmpty());
        QVERIFY(hintShows(screen));
    }

    // Nothing typed: a notice and no request. Blanks count as text.
    void emptyTextSendsNothing()
    {
        FeedbackViewController *screen = openFeedback();
        QVERIFY(screen);
        QVERIFY(click(screen->sendButton()));
        // Only the notice appears; the round trip gives any stray request time to reach the server
        // before the empty log is checked.
        QTRY_COMPARE(m_huds->texts, QStringList{QStringLiteral("请输入要反馈的内容")});
        QVERIFY(serverRoundTrip());
        QVERIFY(m_control.log(1109).isEmpty());
        // The screen stays on top, with no pop begun.
        QVERIFY(!m_nav->isInTransition());
        QCOMPARE(m_nav->topViewController(), screen);

        m_huds->clear();
        // Blanks and a newline count as text and are sent unchanged.
        screen->customText()->setText(QStringLiteral(" \n"));
        QVERIFY(click(screen->sendButton()));
        QTRY_COMPARE(m_control.log(1109).size(), 1);
        QCOMPARE(m_control.lastBody(1109).value("comment").toString(), QStringLiteral(" \n"));
    }

    // Sent: "反馈成功" in the key window, and the screen pops while the HUD stays.
    // Return at 200 made 201 units, all of which go.
    void successPopsAndTheHudStays()
    {
        FeedbackViewController *screen = openFeedback();
        QVERIFY(screen);
        // 200 characters plus Return make 201 units, and the sent comment carries all of them.
        const QString text = QString(200, u'好');
        screen->customText()->setText(text);
        screen->customText()->setFocus();
        screen->customText()->moveCursor(QTextCursor::End);
        QTest::keyClick(screen->customText(), Qt::Key_Return);
        QCOMPARE(screen->customText()->text().size(), 201);
        QPointer<FeedbackViewController> watched = screen;
        QVERIFY(click(screen->sendButton()));
        QTRY_VERIFY(m_huds->texts.contains(QStringLiteral("反馈成功")));
        // The pop leaves only the base screen, and the feedback screen itself is destroyed.
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
        QTRY_VERIFY(!watched);
        QCOMPARE(m_control.lastBody(1109).value("comment").toString(), QString(text + "\n"));
        // The HUD is the key window's own, still up over the screen below.
        const QList<MRVTQCustomHUD *> huds = m_window->findChildren<MRVTQCustomHUD *>();
        // Exactly one HUD, a child of the window rather than of the popped screen, which is why it
        // outlives the pop.
        QCOMPARE(huds.size(), 1);
        QCOMPARE(huds.first()->parentWidget(), m_window.get());
        QVERIFY(huds.first()->isVisible());
        QCOMPARE(huds.first()->title()->text(), QStringLiteral("反馈成功"));
    }

    // A failed send keeps the screen and the text for another try; an answer
    // without result or error is no success either.
    void failureKeepsTheText_data()
    {
        // Three ways to fail: an HTTP 500, a refusal carrying ret 1 and an error text, and an
        // empty answer.
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("HTTP error") << serverFault(QStringLiteral("http"), 1109, {{"status", 500}});
        QTest::newRow("refused") << serverFault(QStringLiteral("ret"), 1109, {{"ret", 1}, {"errorDesc", "服务器繁忙"}});
        QTest::newRow("empty answer") << serverFault(QStringLiteral("emptyBody"), 1109);
    }
    void failureKeepsTheText()
    {
        QFETCH(QJsonObject, fault);
        FeedbackViewController *screen = openFeedback();
        QVERIFY(screen);
        // The fault is set before the send so it shapes that request's answer.
        QVERIFY(m_control.fault(fault));
        screen->customText()->setText(QStringLiteral("希望增加夜间字号"));
        QVERIFY(click(screen->sendButton()));
        // Only the failure notice, never the success one.
        QTRY_COMPARE(m_huds->texts, QStringList{QStringLiteral("反馈失败")});
        // The answer's handler would have begun the pop by now.
        QVERIFY(passTurn());
        // Nothing has started to pop, and the typed text is still there for another try.
        QVERIFY(!m_nav->isInTransition());
        QCOMPARE(m_nav->topViewController(), screen);
        QCOMPARE(screen->customText()->text(), QStringLiteral("希望增加夜间字号"));

        // The next try goes through.
        QVERIFY(click(screen->sendButton()));
        QTRY_VERIFY(m_huds->texts.contains(QStringLiteral("反馈成功")));
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
    }

    // Two quick taps send twice; the second answer pops nothing more.
    void twoTapsTwoRequests()
    {
        FeedbackViewController *screen = openFeedback();
        QVERIFY(screen);
        // Both answers are held back 300 ms, so the second tap lands before the first answer
        // arrives.
        QVERIFY(m_control.fault(serverFault(QStringLiteral("delay"), 1109, {{"delayMs", 300}, {"count", 2}})));
        screen->customText()->setText(QStringLiteral("两次"));
        QVERIFY(click(screen->sendButton()));
        QVERIFY(click(screen->sendButton()));
        // Both taps reach the server and both answers show the success notice.
        QTRY_COMPARE(m_control.log(1109).size(), 2);
        QTRY_COMPARE(m_huds->texts.count(QStringLiteral("反馈成功")), 2);
        // Both answers handled: once the pop's slide ends, one screen is left.
        QTRY_VERIFY(!m_nav->isInTransition());
        // After the slide a further turn lets the second answer's handling run; it must not pop
        // the base screen.
        QVERIFY(passTurn());
        QCOMPARE(m_nav->viewControllers().size(), 1);
    }
};

LANYU_TEST(TestFeedback)
#include "tst_feedback.moc"
