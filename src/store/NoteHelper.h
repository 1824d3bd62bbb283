#pragma once

#include "store/Note.h"
#include "store/VqTableHelper.h"

#include <QList>
#include <QStringList>

// Table note: the reader's text and voice notes on articles.
class NoteHelper : public VqTable<NoteHelper>
{
public:
    NoteHelper();
    explicit NoteHelper(VqDBManager &manager);

    bool addNote(const Note &note);
    // One record per noted article: articlesid, count, date (of one of its
    // notes) and the article's title (none when its row is gone); unsorted.
    QList<Note> listAllNote();
    // The article's notes, newest first.
    QList<Note> listNoteByArticleId(qint64 articleId);
    // The note, or an empty one (id 0) when there is none.
    Note findNoteById(int noteId);
    bool delNoteById(int noteId);
    bool deleteNoteByAritcleId(qint64 articleId);
    // The recording file names of the article's voice notes, as stored.
    QStringList listVoiceNotePathByArticleId(qint64 articleId);

protected:
    QString tableName() const override { return QStringLiteral("note"); }
    QString createStatement() const override;
};
