/*
 * Drives a small real window through the screen-driver helpers. It finds widgets by object name,
 * types non-ASCII text into a line edit, clicks by name and by pointer, waits on conditions with a
 * timeout and grabs a screenshot to a file. The click counter shows that a disabled button takes
 * no click and that the helper then returns false.
 */
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class TestScreenDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findClickTypeWaitGrab()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit;
        edit->setObjectName("nameField");
        auto *button = new QPushButton("确定");
        button->setObjectName("okButton");
        layout->addWidget(edit);
        layout->addWidget(button);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window.resize(320, 200);
        window.show();
        // The helpers run against this shown window, so the test waits until it is exposed before
        // finding, typing or clicking.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(lanyu::test::find<QPushButton>(&window, "okButton") == button);
        QVERIFY(lanyu::test::findWidget(&window, "missing") == nullptr);
        QVERIFY(lanyu::test::type(edit, "澜屿"));
        QCOMPARE(edit->text(), QStringLiteral("澜屿"));
        QVERIFY(lanyu::test::click(&window, "okButton"));
        QCOMPARE(clicks, 1);

        button->setEnabled(false);
        QVERIFY(!lanyu::test::click(button));
        QCOMPARE(clicks, 1);

        bool fired = false;
        QTimer::singleShot(50, [&] { fired = true; });
        QVERIFY(lanyu::test::waitFor([&] { return fired; }, 2000));
        // A condition that never holds makes waitFor return false once its 50 ms have passed,
        // rather than blocking.
        QVERIFY(!lanyu::test::waitFor([] { return false; }, 50));

        const QString shot = lanyu::test::grabScreenshot(&window, "harness-screen-driver");
        QVERIFY(QFileInfo(shot).size() > 0);
    }
};

LANYU_TEST(TestScreenDriver)
#include "tst_screen_driver.moc"
