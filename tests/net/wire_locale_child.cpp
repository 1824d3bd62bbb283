// The child of the wire test: sends one command under the locale its parent
// gave it, to the server named by LANYU_WIRE_CHILD_SERVER. Run as
// "test_net wire_locale_child"; does nothing in an ordinary test run.
#include "net/TessioBaseDataController.h"
#include "platform/core/Settings.h"
#include "support/TestRegistry.h"

#include <QJsonValue>
#include <QTest>

class WireLocaleChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sendOneCommand()
    {
        const QString server = qEnvironmentVariable("LANYU_WIRE_CHILD_SERVER");
        if (server.isEmpty())
            QSKIP("only as the child of the wire test");
        Settings::shared().setValue(Settings::AppHost, server);
        bool answered = false;
        QString error;
        TessioBaseDataController().sendHttpRequestWithMsgCode(1219, {}, [&](const QJsonValue &, const QString &text) {
            answered = true;
            error = text;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        QVERIFY2(error.isNull(), qPrintable(error));
    }
};

LANYU_TEST(WireLocaleChild)
#include "wire_locale_child.moc"
