#include "store/VqDBManager.h"

#include "platform/core/DispatchQueue.h"
#include "store/AdvertisementHelper.h"
#include "store/ArticlesHelper.h"
#include "store/ChannelsHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/NoteHelper.h"
#include "store/TopicsHelper.h"
#include "util/ICloudBackUpTool.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>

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
    // Let queued tasks finish, then close on the queue's thread.
    inDatabase([](SqliteDatabase &db) { db.close(); });
    m_queue.reset();
}

void VqDatabaseQueue::inDatabase(const Task &task)
{
    m_queue->sync([this, &task] {
        m_db->open();
        task(*m_db);
    });
}

void VqDatabaseQueue::inDatabaseAsync(Task task)
{
    m_queue->async(nullptr, [this, task = std::move(task)] {
        m_db->open();
        task(*m_db);
    });
}

VqDBManager *VqDBManager::defaultDBManager()
{
    static QMutex mutex;
    // Managers of earlier homes stay alive: something may still hold them.
    static std::vector<std::unique_ptr<VqDBManager>> managers;
    const QString path = TQDocumentManager::tessoGetCache() + QLatin1Char('/') + QLatin1String(databaseName);
    QMutexLocker lock(&mutex);
    if (managers.empty() || managers.back()->name() != path) {
        std::unique_ptr<VqDBManager> manager(new VqDBManager);
        manager->initializeDBWithName(QLatin1String(databaseName));
        manager->m_dbQueue = std::make_unique<VqDatabaseQueue>(manager->m_name);
        managers.push_back(std::move(manager));
    }
    return managers.back().get();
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

void VqDBManager::createDB()
{
    ImageCacheHelper(*this).createDataBase();
    AdvertisementHelper(*this).createDataBase();
    NoteHelper(*this).createDataBase();
    TopicsHelper(*this).createDataBase();
    ArticlesHelper(*this).createDataBase();
    ChannelsHelper(*this).createDataBase();
}
