#include "platform/widgets/ToolBar.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace lanyu::test;

class TestToolBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Buttons from the left, fixed spaces as wide as asked, the flexible
    // space taking the rest, so the last item sits at the right edge.
    void itemsAreLaidOutInOrder()
    {
        ToolBar bar;
        bar.resize(375, ToolBar::Height);
        QPixmap arrow(27, 27);
        arrow.fill(Qt::black);
        int backs = 0;
        auto *back = new ToolBarItem(
            arrow, [&] { ++backs; }, &bar);
        auto *forward = new ToolBarItem(arrow, {}, &bar);
        auto *refresh = new ToolBarItem(ToolBarItem::Kind::Refresh, {}, &bar);
        bar.setItems({back, ToolBarItem::fixedSpace(30, &bar), forward, ToolBarItem::flexibleSpace(&bar), refresh});
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QRect b = back->button()->geometry();
        const QRect f = forward->button()->geometry();
        const QRect r = refresh->button()->geometry();
        QCOMPARE(f.left(), b.right() + 1 + 30);
        QVERIFY(r.right() < 375 && r.right() > 375 - 12);
        QCOMPARE(b.height(), ToolBar::Height);

        QVERIFY(click(back->button()));
        QCOMPARE(backs, 1);
        back->setEnabled(false);
        QVERIFY(!click(back->button())); // disabled: no click
        QCOMPARE(backs, 1);
    }

    // Swapping an entry: the one that leaves is hidden, the new one takes its place.
    void replacingAnItemSwapsItsButton()
    {
        ToolBar bar;
        bar.resize(320, ToolBar::Height);
        auto *refresh = new ToolBarItem(ToolBarItem::Kind::Refresh, {}, &bar);
        auto *stop = new ToolBarItem(ToolBarItem::Kind::Stop, {}, &bar);
        auto *space = ToolBarItem::flexibleSpace(&bar);
        bar.setItems({space, refresh});
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QRect place = refresh->button()->geometry();
        bar.setItems({space, stop});
        QVERIFY(!refresh->button()->isVisible());
        QVERIFY(stop->button()->isVisible());
        QCOMPARE(stop->button()->geometry(), place);
        QCOMPARE(bar.items(), (QList<ToolBarItem *>{space, stop}));
    }
};

LANYU_TEST(TestToolBar)
#include "tst_tool_bar.moc"
