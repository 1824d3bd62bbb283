#pragma once

#include <QList>

#include <functional>
#include <optional>

class KeyedArchive;

// One award of points that did not reach the server, waiting in the retry
// archive (Documents/BS/BSFailedIntegeralNote) to be sent again.
//
// The archive holds the records in the order they were added, at most the
// newest maxEntries: every write drops (and logs) the oldest beyond that. Each
// class operation reads the whole archive and writes it back whole, replacing
// the file atomically; the read-change-write runs under one lock, so two of
// them never interleave, from whatever thread. A file that cannot be decoded
// reads as an empty list.
class BSFailedIntegeralModel
{
public:
    static constexpr qsizetype maxEntries = 1000;

    qint64 type = 0;      // score type
    qint64 articleId = 0; // 0 for awards not tied to an article

    bool operator==(const BSFailedIntegeralModel &other) const = default;

    // Appends the record; true when the archive was written.
    static bool insert(const BSFailedIntegeralModel &record);
    // Removes the first stored entry equal to the record and writes the
    // archive in every case (a missing file becomes an empty list); true when
    // the archive was written.
    static bool remove(const BSFailedIntegeralModel &record);
    // Removes, for each record in turn, the first stored entry equal to it,
    // and writes the archive once; true when it was written.
    static bool removeEach(const QList<BSFailedIntegeralModel> &records);
    // The stored list; none when there is no archive file.
    static std::optional<QList<BSFailedIntegeralModel>> getFailedModelList();
    // The part of a list the archive keeps: its newest maxEntries.
    static QList<BSFailedIntegeralModel> newest(const QList<BSFailedIntegeralModel> &list);

    // Tests: called after each write of the archive, on the writing thread.
    static void setWriteObserver(std::function<void()> observer);

    void encodeWithCoder(KeyedArchive &coder) const;
    bool initWithCoder(const KeyedArchive &coder);
};
