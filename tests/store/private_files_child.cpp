// The child process of the file-mode test: writes what a first launch writes
// (user defaults, the login record, the store, a log file in the caches)
// into the home named by LANYU_PRIVATE_FILES_HOME. Run as
// "test_store private_files_child"; does nothing in an ordinary test run.
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "store/NoteHelper.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/TestRegistry.h"
#include "util/TQDocumentManager.h"

#include <QTest>

class PrivateFilesChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writeWhatALaunchWrites()
    {
        const QByteArray home = qgetenv("LANYU_PRIVATE_FILES_HOME");
        if (home.isEmpty())
            QSKIP("only as the child of the file-mode test");
        qputenv("LANYU_HOME", home);

        UserDefaults::standard().setObject(QStringLiteral("0f3a9c"), QStringLiteral("pushToken"));
        UserInfo login;
        login.userId = QStringLiteral("42");
        login.sessionId = QStringLiteral("session-7");
        QVERIFY(UserInfo::writeUserInfo(login));

        VqDBManager *store = VqDBManager::defaultDBManager();
        store->createDB();
        Note note;
        note.content = QStringLiteral("记一笔");
        note.articlesid = 1;
        QVERIFY(NoteHelper(*store).addNote(note)); // the store stays open: its journal files stay too

        QVERIFY(!TQDocumentManager::imageCachePath().isEmpty());
        Log::install({});
        LOG_INFO("written");
        Log::flush();
    }
};

LANYU_TEST(PrivateFilesChild)
#include "private_files_child.moc"
