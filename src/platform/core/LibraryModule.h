#pragma once

#include <QMutex>
#include <QString>

// A part of the app kept in a module file of its own and loaded the first
// time it is needed: the libraries a module links cost start-up nothing, and
// the first frame needs none of them. Modules lie beside the platform library
// (found with dladdr, so the app, the tests and the benchmarks need no
// setting) and answer through one entry function, resolved once. A module
// that cannot be loaded is logged once, with what the app goes without, and
// gives no entry. A loaded module stays for the life of the process.
class LibraryModule
{
public:
    // withoutIt: what the app cannot do without the module, for the log.
    LibraryModule(const char *fileName, const char *entryName, const char *withoutIt);

    // The entry function, loading the module on the first call; null when
    // the module cannot be loaded. Any thread may call it.
    template <typename Entry> Entry entry() { return reinterpret_cast<Entry>(resolve()); }
    // Whether entry() was called, whatever came of it.
    bool loadAttempted() const;

    QString filePath() const;
    // Another module file; effective only before the first entry() call.
    void setFilePath(const QString &path);

    // The folder of the platform library, where the modules lie, and the
    // programs the app starts (the speech engine's).
    static QString platformFolder();

private:
    QFunctionPointer resolve();

    mutable QMutex m_mutex;
    QString m_filePath;
    const char *m_entryName;
    const char *m_withoutIt;
    bool m_attempted = false;
    QFunctionPointer m_entry = nullptr;
};
