// The child process of the first-open test: its first store open, and its
// only one, is the damage check's read-only look at the store named by
// LANYU_READ_ONLY_FIRST_STORE. Run as "test_store read_only_first_child";
// does nothing in an ordinary test run.
#include "store/StoreRecovery.h"
#include "support/TestRegistry.h"

#include <QTest>

class ReadOnlyFirstChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkTheStoreFirst()
    {
        const QString path = qEnvironmentVariable("LANYU_READ_ONLY_FIRST_STORE");
        if (path.isEmpty())
            QSKIP("only as the child of the first-open test");
        QCOMPARE(StoreRecovery::damageOf(path), QString());
    }
};

LANYU_TEST(ReadOnlyFirstChild)
#include "read_only_first_child.moc"
