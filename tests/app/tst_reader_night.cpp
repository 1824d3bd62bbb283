#include "ReaderDayWalk.h"
#include "support/TestRegistry.h"

// The reader's day with the night theme on, on the smallest phone: the same
// steps, each checking that the screens it passes found every themed picture
// they asked for and show nothing cut at that size.
class TestReaderNight : public TestReaderDay
{
    Q_OBJECT

private:
    QString themeId() const override { return QStringLiteral("1"); }
    QSize screenSize() const override { return {320, 480}; }
};

LANYU_TEST(TestReaderNight)
#include "tst_reader_night.moc"
