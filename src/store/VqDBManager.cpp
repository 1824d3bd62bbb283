#include "store/VqDBManager.h"

#include "platform/core/DispatchQueue.h"
#include "store/AdvertisementHelper.h"
#include "store/ArticlesHelper.h"
#include "store/ChannelsHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/NoteHelper.h"
#include "store/SchemaMigration.h"
#include "store/StoreLog.h"
#include "store/StoreRecovery.h"
#include "store/TopicsHelper.h"
#include "util/ICloudBackUpTool.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QUrl>

#include <iterator>
#include <vector>

VqDatabaseQueue::VqDatabaseQueue(const QString &path)
    : m_path(path)
    , m_db(std::make_unique<SqliteDatabase>(path))
    , m_queue(std::make_unique<DispatchQueue>(QStringLiteral("lanyu.store.db")))
{
    // Opening creates the file when it is missing.
    inDatabase([](SqliteDatabase &db) { db.open(); });
}

VqDatabaseQueue::~VqDatabaseQueue()
{
    close();
    m_queue.reset();
}

void VqDatabaseQueue::inDatabase(const Task &task)
{
    if (m_runningThread.load() == QThread::currentThreadId()) {
        // From inside a task: it holds the turn, so waiting would never end.
        m_db->open();
        task(*m_db);
        return;
    }
    quint64 turn = 0;
    {
        const std::lock_guard lock(m_turnMutex);
        turn = m_nextTurn++;
    }
    runInTurn(turn, task);
}

void VqDatabaseQueue::inDatabaseAsync(Task task)
{
    // Taking the turn and queueing under one lock keeps the queue's order
    // the order of the turns.
    const std::lock_guard lock(m_turnMutex);
    const quint64 turn = m_nextTurn++;
    m_queue->async(nullptr, [this, turn, task = std::move(task)] { runInTurn(turn, task); });
}

void VqDatabaseQueue::runInTurn(quint64 turn, const Task &task)
{
    {
        std::unique_lock lock(m_turnMutex);
        m_turnChanged.wait(lock, [this, turn] { return m_servedTurn == turn; });
    }
    m_runningThread.store(QThread::currentThreadId());
    m_db->open();
    task(*m_db);
    m_runningThread.store(nullptr);
    {
        const std::lock_guard lock(m_turnMutex);
        ++m_servedTurn;
    }
    m_turnChanged.notify_all();
}

void VqDatabaseQueue::close()
{
    inDatabase([](SqliteDatabase &db) { db.close(); });
}

namespace {
struct DefaultManagers
{
    QMutex mutex;
    // Managers of earlier homes stay alive: something may still hold them.
    std::vector<std::unique_ptr<VqDBManager>> managers;
};

DefaultManagers &defaultManagers()
{
    static DefaultManagers made;
    return made;
}
} // namespace

VqDBManager *VqDBManager::defaultDBManager()
{
    const QString path = TQDocumentManager::tessoGetCache() + QLatin1Char('/') + QLatin1String(databaseName);
    DefaultManagers &made = defaultManagers();
    QMutexLocker lock(&made.mutex);
    if (made.managers.empty() || made.managers.back()->name() != path) {
        std::unique_ptr<VqDBManager> manager(new VqDBManager);
        manager->initializeDBWithName(QLatin1String(databaseName));
        manager->m_dbQueue = std::make_unique<VqDatabaseQueue>(manager->m_name);
        made.managers.push_back(std::move(manager));
    }
    return made.managers.back().get();
}

void VqDBManager::closeDefaultConnections()
{
    // Closed outside the lock: a task still queued may ask for the manager.
    std::vector<VqDatabaseQueue *> queues;
    {
        DefaultManagers &made = defaultManagers();
        QMutexLocker lock(&made.mutex);
        for (const std::unique_ptr<VqDBManager> &manager : made.managers)
            queues.push_back(manager->m_dbQueue.get());
    }
    for (VqDatabaseQueue *queue : queues)
        queue->close();
}

VqDBManager::VqDBManager(const QString &path)
    : m_name(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    excludeFromBackup(path);
    m_dbQueue = std::make_unique<VqDatabaseQueue>(m_name);
}

VqDBManager::~VqDBManager() = default;

int VqDBManager::excludeFromBackup(const QString &path)
{
    if (!QFileInfo::exists(path))
        return 0;
    ICloudBackUpTool::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(path));
    return 1;
}

int VqDBManager::initializeDBWithName(const QString &dbName)
{
    const QString folder = TQDocumentManager::tessoGetCache();
    QDir().mkpath(folder);
    m_name = folder + QLatin1Char('/') + dbName;
    return excludeFromBackup(m_name);
}

namespace {

// In order; a later release appends its steps (new columns with their
// stored values, indexes) and raises VqDBManager::currentSchemaVersion. A
// step's columns and indexes are its own: the tables' CREATE statements and
// later columns stay as they are, so that a new file is made as an old one
// was and then takes the same steps.
constexpr SchemaMigration::Step migrationSteps[] = {
    // 1: the tables as createDataBase() makes them. A file of the releases
    // before versions has them already, brought to their columns by then,
    // and is taken as it is.
    {1, [](SqliteDatabase &) { return true; }},
};
static_assert(SchemaMigration::inOrder(migrationSteps));
static_assert(std::size(migrationSteps) == VqDBManager::currentSchemaVersion);

} // namespace

void VqDBManager::createDB()
{
    QString damage;
    const QString setAside = m_checked.exchange(true) ? QString() : setAsideWhenDamaged(&damage);

    ImageCacheHelper(*this).createDataBase();
    AdvertisementHelper(*this).createDataBase();
    NoteHelper(*this).createDataBase();
    TopicsHelper(*this).createDataBase();
    ArticlesHelper(*this).createDataBase();
    ChannelsHelper(*this).createDataBase();
    migrate();

    if (setAside.isEmpty())
        return;
    StoreRecovery::Copied copied;
    m_dbQueue->inDatabase([&](SqliteDatabase &db) { copied = StoreRecovery::copyReaderRows(setAside, db); });
    qCWarning(lcStore).noquote() << QStringLiteral("the store could not be read (%1): kept as %2, a new one made, "
                                                   "%3 notes and %4 marked articles copied into it")
                                        .arg(damage, QFileInfo(setAside).fileName())
                                        .arg(copied.notes)
                                        .arg(copied.articles);
}

QString VqDBManager::setAsideWhenDamaged(QString *damage)
{
    QString setAside;
    // On the queue, with its connection closed: nothing reads the file while
    // it moves, and the next task opens the fresh one.
    m_dbQueue->inDatabase([&](SqliteDatabase &db) {
        db.close();
        *damage = StoreRecovery::damageOf(m_name);
        if (damage->isEmpty())
            return;
        setAside = StoreRecovery::setAside(m_name);
        if (setAside.isEmpty())
            qCCritical(lcStore).noquote()
                << QStringLiteral("the store could not be read (%1) nor set aside").arg(*damage);
    });
    return setAside;
}

void VqDBManager::migrate()
{
    m_dbQueue->inDatabase([](SqliteDatabase &db) { SchemaMigration::migrate(db, migrationSteps); });
}

int VqDBManager::schemaVersion() const
{
    int version = 0;
    m_dbQueue->inDatabase([&](SqliteDatabase &db) { version = SchemaMigration::versionOf(db); });
    return version;
}
