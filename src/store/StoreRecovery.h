#pragma once

#include <QString>

class SqliteDatabase;

// A store file that SQLite cannot read (cut short, a garbled header, garbage
// pages) would leave the app without channels and rows at every launch. It is
// set aside, never deleted, so that a fresh store can be made, and what can
// still be read of the reader's own rows is copied into the fresh one.
namespace StoreRecovery {

// Why the file cannot serve as the store: SQLite's complaint on opening it or
// the quick check's first finding. Empty when it can: also for a missing or
// empty file (a new store) and for one another connection keeps busy.
QString damageOf(const QString &path);

// Renames the file, with its journal files, to the first free
// "<path>.damaged-N". The new path; empty when the file could not be moved.
QString setAside(const QString &path);

struct Copied
{
    int notes = 0;
    int articles = 0;
};

// Copies from the set-aside file into the fresh store, whose tables exist,
// every note and every article with a collected, read-later or read mark or
// with a note, as far as they can be read (a damaged page ends a table's
// reading, keeping the rows read before it). Opens the file read-only.
Copied copyReaderRows(const QString &setAsidePath, SqliteDatabase &store);

} // namespace StoreRecovery
