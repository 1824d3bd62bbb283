#include "platform/widgets/ScreenKeys.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "support/Finger.h"
#include "support/TestRegistry.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A phone window holding a pager of two pages side by side, each a tall
// vertical list, under a bar of 64 points with a button in it.
struct PagerWindow
{
    Window window;
    ScrollView *pager = nullptr;
    ScrollView *lists[2] = {nullptr, nullptr};
    QPushButton *button = nullptr;

    PagerWindow()
    {
        const int width = window.width();
        const int height = window.height() - 64;
        pager = new ScrollView(&window);
        pager->setObjectName(QStringLiteral("pager"));
        pager->setGeometry(0, 64, width, height);
        pager->setPagingEnabled(true);
        pager->setContentSize(QSizeF(2 * width, height));
        for (int i = 0; i < 2; ++i) {
            lists[i] = new ScrollView(pager->contentView());
            lists[i]->setGeometry(i * width, 0, width, height);
            lists[i]->setContentSize(QSizeF(width, 5000));
        }
        button = new QPushButton(QStringLiteral("go"), &window);
        button->setGeometry(10, 24, 60, 36);
        window.makeKeyAndVisible();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }
    qreal offset(int list) const { return lists[list]->contentOffset().y(); }
};

} // namespace

// The keys of a phone window on a desktop: the scroll keys move the list on
// show, and a button takes the focus only from the reader's Tab.
class TestScreenKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The keys move the list under most of the window: the pager's page on
    // show, not the one beside it nor the pager, which moves sideways only;
    // nothing under an overlay that covers the window.
    void keysMoveTheListOnShow()
    {
        PagerWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QCOMPARE(ScreenKeys::targetIn(&w.window), w.lists[0]);
        w.press(Qt::Key_Down);
        QCOMPARE(w.offset(0), ScrollView::kKeyLine);
        QCOMPARE(w.offset(1), 0.0);

        w.pager->setContentOffset({qreal(w.window.width()), 0});
        w.press(Qt::Key_End);
        QCOMPARE(w.offset(1), w.lists[1]->maximumContentOffset().y());
        QCOMPARE(w.offset(0), ScrollView::kKeyLine);
        QCOMPARE(w.pager->contentOffset(), QPointF(w.window.width(), 0));

        auto *cover = new QWidget(&w.window);
        cover->setGeometry(w.window.rect());
        cover->show();
        QCOMPARE(ScreenKeys::targetIn(&w.window), nullptr);
        w.press(Qt::Key_Home);
        QCOMPARE(w.offset(1), w.lists[1]->maximumContentOffset().y());
    }

    // A clicked button keeps no focus, and the next Space moves the list; a
    // button the reader tabs to takes Space (not Return, as any Qt button
    // outside a dialog), while the arrows still scroll.
    void onlyTabGivesAButtonTheKeys()
    {
        PagerWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QSignalSpy clicks(w.button, &QPushButton::clicked);
        QVERIFY(!w.button->hasFocus()); // nor from the window becoming active
        Finger(&w.window).tap(w.button->geometry().center());
        QCOMPARE(clicks.size(), 1);
        QVERIFY(!w.button->hasFocus());
        w.press(Qt::Key_Space);
        QCOMPARE(clicks.size(), 1);
        const qreal page = w.lists[0]->height() - ScrollView::kKeyLine;
        QCOMPARE(w.offset(0), page);
        w.press(Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(w.offset(0), 0.0);

        w.press(Qt::Key_Tab);
        QVERIFY(w.button->hasFocus());
        w.press(Qt::Key_Down);
        QCOMPARE(w.offset(0), ScrollView::kKeyLine);
        w.press(Qt::Key_Return);
        QCOMPARE(clicks.size(), 1);
        QVERIFY(w.button->hasFocus());
        w.press(Qt::Key_Space);
        QCOMPARE(clicks.size(), 2);
    }

    // Left and Right move the focus from a tabbed-to button to the one
    // beside it, as Tab does, rather than leave the screen with none.
    void theSideArrowsMoveAlongTheButtons()
    {
        PagerWindow w;
        auto *next = new QPushButton(QStringLiteral("next"), &w.window);
        next->setGeometry(80, 24, 60, 36);
        next->show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy clicks(next, &QPushButton::clicked);
        w.press(Qt::Key_Tab);
        QVERIFY(w.button->hasFocus());
        w.press(Qt::Key_Right);
        QVERIFY(next->hasFocus());
        w.press(Qt::Key_Space);
        QCOMPARE(clicks.size(), 1);
        w.press(Qt::Key_Left);
        QVERIFY(w.button->hasFocus());
    }

    // When the focused widget hides, Qt hands the focus to the next widget
    // Tab reaches; a button takes none that way, so Space presses nothing.
    void aButtonTakesNoFocusLeftByAHiddenField()
    {
        PagerWindow w;
        auto *field = new TextField(w.lists[0]->contentView());
        field->setGeometry(10, 10, 200, 30);
        field->show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        Finger(&w.window).tap(field->mapTo(&w.window, field->rect().center()));
        QVERIFY(field->hasFocus());
        QSignalSpy clicks(w.button, &QPushButton::clicked);
        field->hide();
        QVERIFY(!w.button->hasFocus());
        w.press(Qt::Key_Space);
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(w.offset(0), w.lists[0]->height() - ScrollView::kKeyLine);
    }

    // Qt's own dialogs keep Qt's ways with their buttons: the default one
    // has the focus the dialog gives it as it shows, Space and Return press
    // it, and a click would focus any of them.
    void aDialogKeepsItsButtonsWays_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::addColumn<int>("key");
        QTest::newRow("message box, Space") << true << int(Qt::Key_Space);
        QTest::newRow("message box, Return") << true << int(Qt::Key_Return);
        QTest::newRow("dialog, Space") << false << int(Qt::Key_Space);
        QTest::newRow("dialog, Return") << false << int(Qt::Key_Return);
    }
    void aDialogKeepsItsButtonsWays()
    {
        QFETCH(bool, messageBox);
        QFETCH(int, key);
        PagerWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QDialog *dialog = messageBox ? makeMessageBox(&w.window) : makeDialog(&w.window);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QPushButton *byDefault = nullptr;
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
            if (button->isDefault())
                byDefault = button;
        }
        QVERIFY(byDefault);
        QTRY_VERIFY(byDefault->hasFocus());
        QSignalSpy clicks(byDefault, &QPushButton::clicked);
        QTest::keyClick(dialog->windowHandle(), Qt::Key(key));
        QCOMPARE(clicks.size(), 1);
    }

private:
    static QDialog *makeMessageBox(QWidget *parent)
    {
        auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("title"), QStringLiteral("text"),
                                    QMessageBox::Cancel | QMessageBox::Ok, parent);
        box->setDefaultButton(QMessageBox::Ok);
        return box;
    }
    // Its default button comes second: the dialog moves the focus to it.
    static QDialog *makeDialog(QWidget *parent)
    {
        auto *dialog = new QDialog(parent);
        auto *layout = new QHBoxLayout(dialog);
        layout->addWidget(new QPushButton(QStringLiteral("cancel")));
        auto *ok = new QPushButton(QStringLiteral("ok"));
        ok->setDefault(true);
        layout->addWidget(ok);
        return dialog;
    }
};

LANYU_TEST(TestScreenKeys)
#include "tst_screen_keys.moc"
