/*
 * Drives the login and registration screens as the side menu's header opens them, against the app
 * server fixture and a local social client. Each case starts a fresh reader, clears the HUD log
 * and marks WeChat and QQ installed again, since platformRow changes them. Cases read notices from
 * m_huds instead of on-screen labels, so notices that have already faded still count, and they
 * check the server's per-request logs to prove whether a request was sent. The local social client
 * is made the shared one for the whole run with a fixed Microblog identity and is unset at the
 * end.
 */
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "common/BSMenuUserLoginSwitchView.h"
#include "common/BSShareHelper.h"
#include "net/CheckVersionHelper.h"
#include "net/TessioBaseDataController.h"
#include "personal/login/BSRegistTableViewCell.h"
#include "personal/login/BSSystemLoginViewController.h"
#include "personal/login/BSSystemRegistViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/HudLog.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace lanyu::test;

// Each case builds its own window through openLogin; cleanup drops it.
class TestLoginScreen : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    // Answers platform logins and reports which clients are installed; initTestCase makes it the
    // shared client.
    LocalSocialClient m_social;
    std::unique_ptr<Window> m_window;
    // Collects every HUD text shown since init cleared it.
    HudLog m_huds;
    QPointer<NavigationController> m_nav;
    QPointer<BSMenuViewController> m_menu;

    // The side menu as the app shows it, with its stack.
    void showMenu()
    {
        m_menu = new BSMenuViewController;
        // Replaces m_window and m_nav with a new stack rooted at the menu.
        QVERIFY(showInStack(m_menu, m_window, m_nav));
    }
    // The login screen as the side menu's header opens it.
    BSSystemLoginViewController *openLogin()
    {
        showMenu();
        // A failed click yields nullptr, which each caller's QVERIFY reports.
        if (!click(m_menu->loginStatusView()->loginAndRegistButton()))
            return nullptr;
        // Two controllers means the menu plus the pushed login screen; if the wait runs out, the
        // cast below returns null instead of a wrong screen.
        waitFor([&] { return m_nav->viewControllers().size() == 2; });
        return qobject_cast<BSSystemLoginViewController *>(m_nav->topViewController());
    }
    // A message HUD has shown the text since the case began, however briefly.
    bool hudShows(const QString &text) const { return m_huds.texts.contains(text); }
    QString alertMessage()
    {
        // Empty both when no alert exists and when its label is hidden, so a dismissed alert reads
        // as none.
        auto *label = find<QLabel>(m_window.get(), QStringLiteral("alertMessage"));
        return label && label->isVisible() ? label->text() : QString();
    }
    void typeInto(QLineEdit *field, const QString &text)
    {
        // Focus first, so the field is the focused one when a later Return key moves focus on from
        // it.
        field->setFocus();
        field->setText(text);
    }
    void fillForm(BSSystemRegistViewController *form, const QStringList &texts)
    {
        // texts.at(i) goes to row i; rows past the list's end keep what they had.
        for (int row = 0; row < texts.size(); ++row)
            form->cellForRow(row)->textField()->setText(texts.at(row));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.startWithStore());
        SocialClient::setShared(&m_social);
        // The name given here is what platformRowLogsIn expects in the header after a Microblog
        // login.
        m_social.setIdentity(SocialPlatform::Microblog,
                             {QStringLiteral("微博读者"), QString(), QStringLiteral("wb-1")});
    }
    void cleanupTestCase() { SocialClient::setShared(nullptr); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        m_huds.clear();
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSMenuViewController::kGuideVersionKey));
        // Restores both clients, since platformRow turns them off per row.
        for (int platform : {SocialPlatform::WeChatFriend, SocialPlatform::QQ})
            m_social.setInstalled(platform, true);
    }
    void cleanup()
    {
        m_window.reset();
        QVERIFY(passTurn());
    }

    // The form's checks in order; the first failing one is shown and nothing is sent.
    void formChecks_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("notice");
        const QString badName = QStringLiteral("账号格式不正确!");
        const QString badPwd = QStringLiteral("密码格式不正确!");
        // Both fields empty yields the account notice, so the name is checked before the password.
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("请输入账号");
        QTest::newRow("no password") << "reader01" << QString() << QStringLiteral("请输入密码!");
        // Five and seventeen characters are refused while the six-character names in the other
        // rows pass, so both ends of the length range are probed.
        QTest::newRow("name of 5") << "abcde"
                                   << "abcdef" << badName;
        QTest::newRow("name of 17") << QString(17, u'a') << "abcdef" << badName;
        QTest::newRow("name with a space") << "abc def"
                                           << "abcdef" << badName;
        QTest::newRow("name with an underscore") << "abc_def"
                                                 << "abcdef" << badName;
        QTest::newRow("name in Chinese") << "读者读者读者"
                                         << "abcdef" << badName;
        QTest::newRow("name with a line feed") << "abcdef\n"
                                               << "abcdef" << badName;
        QTest::newRow("password of 5") << "abcdef"
                                       << "abcde" << badPwd;
        QTest::newRow("password of 17") << "abcdef" << QString(17, u'1') << badPwd;
        QTest::newRow("password with a line feed") << "abcdef"
                                                   << "abcdef\n"
                                                   << badPwd;
    }
    void formChecks()
    {
        QFETCH(QString, uid);
        QFETCH(QString, pwd);
        QFETCH(QString, notice);
        BSSystemLoginViewController *login = openLogin();
        QVERIFY(login);
        login->uidTextField()->setText(uid);
        login->pwdTextField()->setText(pwd);
        QVERIFY(click(login->loginButton()));
        QTRY_VERIFY(hudShows(notice));
        // The round trip lets any request the click might have sent reach the server before its
        // log is checked for emptiness.
        QVERIFY(serverRoundTrip());
        QVERIFY(m_control.log(1003).isEmpty());
        // The field keeps what was typed after a refused check.
        QCOMPARE(login->uidTextField()->text(), uid);
    }

    // Return moves from the name to the password and submits from there;
    // an accepted login pops the screen 0.8 s later, a refused one does not.
    void ownAccountLogin()
    {
        BSSystemLoginViewController *login = openLogin();
        QVERIFY(login);
        typeInto(login->uidTextField(), QStringLiteral("nobody01"));
        QTest::keyClick(login->uidTextField(), Qt::Key_Return);
        // Return on the name field hands focus to the password instead of submitting.
        QVERIFY(login->pwdTextField()->hasFocus());
        login->pwdTextField()->setText(QStringLiteral("Secret12"));
        {
            // Scoped so that time is controlled only for the refused attempt; 1000 ms is past the
            // 0.8 s after which an accepted login pops the screen.
            TestTime time; // the refusal's answer starts no timer that pops the screen
            QTest::keyClick(login->pwdTextField(), Qt::Key_Return);
            QTRY_VERIFY(hudShows(QStringLiteral("用户不存在")));
            time.advance(1000);
            QCOMPARE(m_nav->topViewController(), login);
        }

        // Registered, then accepted: the screen goes, the menu's header shows the reader.
        login->clickRegistButton();
        QTRY_VERIFY(qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController()));
        auto *form = qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController());
        // The code row's label shows a code, and that text is typed back into row 4 as the code.
        QLabel *code = form->cellForRow(4)->verifyLabel();
        QTRY_VERIFY(!code->text().isEmpty());
        fillForm(form, {"reader42", "13812345678", "Secret42", "Secret42", code->text()});
        QVERIFY(click(form->registButton()));
        QTRY_COMPARE(alertMessage(), QStringLiteral("恭喜您注册成功\n账号:reader42"));
        // The alert's first button returns to the login screen with the new account's name and
        // password filled in.
        QVERIFY(click(m_window.get(), QStringLiteral("alertButton0")));
        QTRY_COMPARE(m_nav->topViewController(), login);
        QCOMPARE(login->uidTextField()->text(), QStringLiteral("reader42"));
        QCOMPARE(login->pwdTextField()->text(), QStringLiteral("Secret42"));
        QVERIFY(serverRoundTrip());
        // One entry: the refused "nobody01" attempt; returning from registration with filled
        // fields sends nothing.
        QVERIFY(m_control.log(1003).size() == 1); // nothing logs in by itself
        QVERIFY(click(login->loginButton()));
        // The click adds the second entry, and the accepted answer then pops the screen to the
        // menu alone.
        QTRY_VERIFY(m_control.log(1003).size() == 2);
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
        BSMenuUserLoginStatusView *header = m_menu->loginStatusView();
        QTRY_COMPARE(header->nameLabel()->text(), QStringLiteral("reader42"));
        QVERIFY(header->nameLabel()->isVisible());
        QVERIFY(!header->loginAndRegistButton()->isVisible());

        // A logout brings the login button back.
        BSShareHelper::shareHelper()->logout();
        QTRY_VERIFY(header->loginAndRegistButton()->isVisible());
        QVERIFY(!header->nameLabel()->isVisible());
    }

    // A platform login from the screen's row closes it too; from the side
    // menu's row the header follows.
    void platformRowLogsIn()
    {
        BSSystemLoginViewController *login = openLogin();
        QVERIFY(login);
        // The login screen's own row, not the menu's; both the screen's closing and the header's
        // name are checked.
        QVERIFY(click(login->switchView()->weiboButton()));
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
        QTRY_COMPARE(m_menu->loginStatusView()->nameLabel()->text(), QStringLiteral("微博读者"));
        QCOMPARE(UserInfo::readUserInfo()->loginStaus, int(UserInfo::LoginWeibo));
    }

    // Which buttons show and where, for the installed clients, in the login
    // screen (46-point buttons spread evenly) and in the side menu (centred,
    // 20 points apart).
    void platformRow_data()
    {
        QTest::addColumn<bool>("wechat");
        QTest::addColumn<bool>("qq");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << true << true << QStringList{"weibo", "qq", "weixin"};
        QTest::newRow("no QQ") << true << false << QStringList{"weibo", "weixin"};
        QTest::newRow("no WeChat") << false << true << QStringList{"weibo", "qq"};
        QTest::newRow("neither") << false << false << QStringList{"weibo"};
    }
    void platformRow()
    {
        QFETCH(bool, wechat);
        QFETCH(bool, qq);
        QFETCH(QStringList, shown);
        m_social.setInstalled(SocialPlatform::WeChatFriend, wechat);
        m_social.setInstalled(SocialPlatform::QQ, qq);
        BSSystemLoginViewController *login = openLogin();
        QVERIFY(login);
        const int count = int(shown.size());
        // Buttons are gathered in the fixed order weibo, qq, weixin and hidden ones skipped, which
        // is the order the rows' "shown" lists expect.
        auto visible = [](BSMenuUserLoginSwitchView *row) {
            QList<QPushButton *> list;
            for (QPushButton *b : {row->weiboButton(), row->qqButton(), row->weixinButton()})
                if (!b->isHidden())
                    list << b;
            return list;
        };
        const QList<QPushButton *> onLogin = visible(login->switchView());
        QCOMPARE(onLogin.size(), count);
        // Gaps split what the buttons leave of 375 points into count + 1 equal parts; for three
        // buttons (375 - 138) / 4 = 59.25, so x is 59, 164 and 270 after rounding, and for one
        // button 164.5 rounds to 165.
        const double gap = (375.0 - count * 46) / (count + 1);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(onLogin.at(i)->objectName(), QStringLiteral("loginButton_") + shown.at(i));
            QCOMPARE(onLogin.at(i)->width(), 46);
            QCOMPARE(onLogin.at(i)->x(), qRound(gap + i * (gap + 46)));
        }
        BSMenuUserLoginSwitchView *menuRow = m_menu->loginStatusView()->loginSwitchView();
        const QList<QPushButton *> onMenu = visible(menuRow);
        QCOMPARE(onMenu.size(), count);
        // Integer arithmetic centring 40-point buttons 20 apart, each 60 further right; in a row
        // 300 wide with three buttons the first sits at (300 - 40 - 120) / 2 = 70, then 130 and
        // 190.
        const int first = (menuRow->width() - (count - 1) * 20 - count * 40) / 2;
        for (int i = 0; i < count; ++i)
            QCOMPARE(onMenu.at(i)->x(), first + i * 60);
    }

    // The registration form's checks, in order.
    void registrationChecks_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("notice"); // empty: sent
        const QString badTel = QStringLiteral("手机号码不正确!");
        const QStringList good{"reader50", "13812345678", "Secret50", "Secret50", "1234"};
        // Each row starts from the valid form and changes one field, so only that field's check
        // can fail.
        auto with = [&](int row, const QString &text) {
            QStringList rows = good;
            rows[row] = text;
            return rows;
        };
        QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << QStringLiteral("请输入用户名!");
        QTest::newRow("no mobile number") << with(1, "") << QStringLiteral("请输入手机号!");
        QTest::newRow("no code") << with(4, "") << QStringLiteral("请输入验证码!");
        QTest::newRow("bad name") << with(0, "abc") << QStringLiteral("账号格式不正确");
        // Eleven-digit numbers with these prefixes are refused, as are ten, twelve or a trailing
        // line feed.
        QTest::newRow("12 and nine digits") << with(1, "12123456789") << badTel;
        QTest::newRow("16 and nine digits") << with(1, "16123456789") << badTel;
        QTest::newRow("170 and eight digits") << with(1, "17012345678") << badTel;
        QTest::newRow("19 and nine digits") << with(1, "19123456789") << badTel;
        QTest::newRow("ten digits") << with(1, "1381234567") << badTel;
        QTest::newRow("twelve digits") << with(1, "138123456789") << badTel;
        QTest::newRow("mobile with a line feed") << with(1, "13812345678\n") << badTel;
        // A leading 0 before an accepted eleven-digit number passes and the form is sent.
        QTest::newRow("0, 13 and nine digits") << with(1, "013812345678") << QString();
        QTest::newRow("both passwords bad") << with(2, "abc") << QStringLiteral("密码格式不正确!");
        // A bad confirmation alone gives the same notice as a bad password, ahead of the mismatch
        // check.
        QTest::newRow("confirmation bad") << with(3, "abc") << QStringLiteral("密码格式不正确!");
        QTest::newRow("passwords differ") << with(3, "Secret51") << QStringLiteral("两次密码不一样!");
    }
    void registrationChecks()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, notice);
        BSSystemLoginViewController *login = openLogin();
        QVERIFY(login);
        login->clickRegistButton();
        QTRY_VERIFY(qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController()));
        auto *form = qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController());
        // Opening the form sends one code request; waiting for it keeps that request apart from
        // the second one a refused registration triggers below.
        QTRY_COMPARE(m_control.log(1009).size(), 1);
        fillForm(form, rows);
        form->customRegist();
        if (notice.isEmpty()) {
            QTRY_COMPARE(m_control.log(1005).size(), 1);
            // The body carries the name, mobile, first password and code; the confirmation row's
            // value is not compared.
            const QJsonObject body = m_control.lastBody(1005);
            QCOMPARE(body.value("uid").toString(), rows.at(0));
            QCOMPARE(body.value("tel").toString(), rows.at(1));
            QCOMPARE(body.value("pwd").toString(), rows.at(2));
            QCOMPARE(body.value("code").toString(), rows.at(4));
            // The server refuses the made-up code: the alert offers another try
            // with the input kept, and a new code is fetched.
            QTRY_VERIFY(!alertMessage().isEmpty());
            QCOMPARE(find<QPushButton>(m_window.get(), QStringLiteral("alertButton0"))->text(),
                     QStringLiteral("重新注册"));
            // The second code request shows the refusal fetched a new code before the retry is
            // pressed.
            QTRY_COMPARE(m_control.log(1009).size(), 2);
            QVERIFY(click(m_window.get(), QStringLiteral("alertButton0")));
            QCOMPARE(form->cellForRow(0)->textField()->text(), rows.at(0));
            QCOMPARE(m_nav->topViewController(), form);
        } else {
            QTRY_VERIFY(hudShows(notice));
            // The round trip proves no registration request was only in flight when its log is
            // found empty.
            QVERIFY(serverRoundTrip());
            QVERIFY(m_control.log(1005).isEmpty());
        }
    }

    // Return moves down the rows and submits from the code row.
    void registrationReturnKey()
    {
        BSSystemLoginViewController *login = openLogin();
        QVERIFY(login);
        login->clickRegistButton();
        QTRY_VERIFY(qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController()));
        auto *form = qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController());
        // Rows 0 to 3: each Return moves focus and the form's editing index to the next row.
        for (int row = 0; row < 4; ++row) {
            form->cellForRow(row)->textField()->setFocus();
            QTest::keyClick(form->cellForRow(row)->textField(), Qt::Key_Return);
            QVERIFY(form->cellForRow(row + 1)->textField()->hasFocus());
            QCOMPARE(form->editingIndex(), row + 1);
        }
        // Return on the code row submits the still empty form, so the name notice appears.
        QTest::keyClick(form->cellForRow(4)->textField(), Qt::Key_Return);
        QTRY_VERIFY(hudShows(QStringLiteral("请输入用户名!")));
        // Rows 2 and 3 hide what is typed; only the code row shows the code.
        QCOMPARE(form->cellForRow(2)->textField()->echoMode(), QLineEdit::Password);
        QCOMPARE(form->cellForRow(3)->textField()->echoMode(), QLineEdit::Password);
        QCOMPARE(form->cellForRow(0)->textField()->echoMode(), QLineEdit::Normal);
        QVERIFY(form->cellForRow(4)->verifyLabel()->isVisible());
        QVERIFY(!form->cellForRow(3)->verifyLabel()->isVisible());
        QCOMPARE(form->cellForRow(4)->textFieldConstraint(), 75);
        QCOMPARE(form->cellForRow(0)->textFieldConstraint(), 8);
    }
};

LANYU_TEST(TestLoginScreen)
#include "tst_login_screen.moc"
