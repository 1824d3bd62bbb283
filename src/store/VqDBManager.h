#pragma once

#include "store/SqliteDatabase.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class DispatchQueue;
class QObject;

// The serial database queue: one connection on the file, and tasks that run
// one at a time in the order they arrive, from whatever thread. Queued tasks
// run on the queue's own thread; a synchronous task runs on its caller's
// thread once every earlier task has ended (its caller waits for it either
// way), so an idle queue costs the caller no switch of threads. The
// connection is used by one thread at a time: the one whose task it is.
class VqDatabaseQueue
{
public:
    explicit VqDatabaseQueue(const QString &path);
    ~VqDatabaseQueue();
    VqDatabaseQueue(const VqDatabaseQueue &) = delete;
    VqDatabaseQueue &operator=(const VqDatabaseQueue &) = delete;

    using Task = std::function<void(SqliteDatabase &db)>;
    // Runs the task in its turn, on the calling thread, and returns when it
    // has run. Called from a running task, it runs the task at once.
    void inDatabase(const Task &task);
    // Queues the task and returns at once; tasks run in call order.
    void inDatabaseAsync(Task task);
    // Closes the connection once the tasks called before have run; a later
    // task opens it again.
    void close();

    const QString &path() const { return m_path; }

private:
    // Waits for the turn, runs the task on the calling thread, passes the turn on.
    void runInTurn(quint64 turn, const Task &task);

    QString m_path;
    std::unique_ptr<SqliteDatabase> m_db; // touched only by the task whose turn it is
    std::unique_ptr<DispatchQueue> m_queue;
    // Every task takes the next turn when it is called or queued and runs when
    // the turn served reaches it: call order, whichever thread runs it.
    std::mutex m_turnMutex;
    std::condition_variable m_turnChanged;
    quint64 m_nextTurn = 0;
    quint64 m_servedTurn = 0;
    std::atomic<Qt::HANDLE> m_runningThread{nullptr};
};

// The process-wide store: the path of pemlo.sqlite in the caches folder, the
// serial database queue on it, and the creation of the tables.
class VqDBManager
{
public:
    // The manager of the current sandbox home (created on first use, thread
    // safe; a new one when the home has moved, as between test classes).
    static VqDBManager *defaultDBManager();
    // Closes the connections of the managers defaultDBManager() made (it
    // makes none), once their queued tasks have run: at the app's end, so
    // that the last connection folds the -wal journal into the file and
    // removes it.
    static void closeDefaultConnections();

    // A manager on a database file of its own (tests, benchmarks). Does not
    // create the tables: createDB() does.
    explicit VqDBManager(const QString &path);
    ~VqDBManager();
    VqDBManager(const VqDBManager &) = delete;
    VqDBManager &operator=(const VqDBManager &) = delete;

    // Sets name to the caches folder + "/" + dbName; when that file exists it
    // is excluded from backups and the answer is 1, else 0.
    int initializeDBWithName(const QString &dbName);
    // Creates the missing tables, in the order image_cache, advertisement,
    // note, topics, articles, channels, each brought to its class's columns,
    // then runs the migration steps above the file's schema version. The
    // first call of a manager first checks the file: one SQLite cannot read
    // is set aside (never deleted), a fresh one made, and the reader's notes
    // and marked articles that can still be read copied into it; logged once.
    void createDB();

    const QString &name() const { return m_name; }
    VqDatabaseQueue *dbQueue() const { return m_dbQueue.get(); }

    // The schema version of the file (PRAGMA user_version); 0 for a file made
    // before versions were kept, or a new one.
    int schemaVersion() const;

    static constexpr const char *databaseName = "pemlo.sqlite";
    // The version that createDB() brings a file to.
    static constexpr int currentSchemaVersion = 1;

private:
    VqDBManager() = default;
    // Marks an existing file as excluded from backups; 1 when it exists.
    static int excludeFromBackup(const QString &path);
    // The path the file was set aside to, when it could not be read.
    QString setAsideWhenDamaged(QString *damage);
    void migrate();

    QString m_name;
    std::unique_ptr<VqDatabaseQueue> m_dbQueue;
    std::atomic<bool> m_checked{false};
};
