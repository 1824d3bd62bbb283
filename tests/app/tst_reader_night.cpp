#include "ReaderDayWalk.h"
#include "support/TestRegistry.h"

// The reader's day with the night theme on: the same steps, each checking
// that the screens it passes found every themed picture they asked for.
class TestReaderNight : public TestReaderDay
{
    Q_OBJECT

private:
    QString themeId() const override { return QStringLiteral("1"); }
};

LANYU_TEST(TestReaderNight)
#include "tst_reader_night.moc"
