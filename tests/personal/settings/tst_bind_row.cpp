#include "personal/settings/SettingBindTableViewCell.h"
#include "platform/widgets/ImageView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// Keeps the cells whose bind button asked it to bind.
struct BindRequests : SettingBindTableViewCellDelegate
{
    QList<SettingBindTableViewCell *> cells;
    void goBind(SettingBindTableViewCell *cell) override { cells << cell; }
};

} // namespace

// The platform bind row that a list may build: its logo, its lit bind area
// while bound, and its button asking the delegate to bind.
class TestBindRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logoAndBindStateShow()
    {
        SettingBindTableViewCell cell;
        QImage logo(30, 30, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        cell.setLogoImage(logo);
        QCOMPARE(cell.logoImage(), logo);
        QCOMPARE(cell.logoImageView()->image(), logo);

        QVERIFY(!cell.bindBackgroundImageView()->isHighlighted());
        cell.setIsBind(true);
        QVERIFY(cell.isBind());
        QVERIFY(cell.bindBackgroundImageView()->isHighlighted());
        cell.setIsBind(false);
        QVERIFY(!cell.bindBackgroundImageView()->isHighlighted());
    }

    // A tap on the button reaches the delegate with the row; without a
    // delegate, or once it is taken away, a tap does nothing.
    void buttonAsksTheDelegateToBind()
    {
        auto cell = std::make_unique<SettingBindTableViewCell>();
        cell->resize(375, 60);
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        QVERIFY(click(cell->bindButton()));

        BindRequests requests;
        cell->setDelegate(&requests);
        QVERIFY(click(cell->bindButton()));
        QCOMPARE(requests.cells, QList<SettingBindTableViewCell *>{cell.get()});

        cell->setDelegate(nullptr);
        QVERIFY(click(cell->bindButton()));
        QCOMPARE(requests.cells.size(), 1);
    }
};

LANYU_TEST(TestBindRow)
#include "tst_bind_row.moc"
