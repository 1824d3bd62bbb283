/*
 * Reads and writes the note table through the VqTable base's connection. Per-note rows become Note
 * records through noteFromRow. The summary listing joins a count, a date and the article title for
 * each article. Deletions go either by note id or by article id, and the table's definition ties
 * notes to articles with ON DELETE CASCADE.
 */
#include "store/NoteHelper.h"

#include "store/VqDBManager.h"

namespace {
// Only the columns the per-note queries use are filled; articlesid, count and articlesTitle keep
// their defaults.
Note noteFromRow(const SqliteResultSet &rs)
{
    Note note;
    note.id = rs.int32(QStringLiteral("id"));
    note.content = rs.text(QStringLiteral("content"));
    note.date = rs.date(QStringLiteral("date"));
    note.voiceNotePath = rs.text(QStringLiteral("voicenotepath"));
    return note;
}
} // namespace

NoteHelper::NoteHelper()
    : NoteHelper(*VqDBManager::defaultDBManager())
{}

NoteHelper::NoteHelper(VqDBManager &manager)
    : VqTable(manager)
{}

QString NoteHelper::createStatement() const
{
    return QStringLiteral(
        "CREATE TABLE 'note' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,'content' varchar,'date' date,"
        "'articlesid' integer,voicenotepath varchar,CONSTRAINT 'foreignkey1' FOREIGN KEY ('articlesid') REFERENCES "
        "'articles' ('id') ON DELETE CASCADE);");
}

bool NoteHelper::addNote(const Note &note)
{
    // id is left out so AUTOINCREMENT assigns it. A null content or voice path is bound as NULL,
    // and so is an invalid date.
    return db().executeUpdate(QStringLiteral("INSERT INTO note(content,date,articlesid,voicenotepath) VALUES(?,?,?,?)"),
                              {note.content, note.date, note.articlesid, note.voiceNotePath});
}

QList<Note> NoteHelper::listAllNote()
{
    QList<Note> list;
    // aa counts the notes per article, and bb takes one date per article from a grouped bare
    // column. The final left join keeps an article's count even when its articles row is gone.
    SqliteResultSet rs = db().executeQuery(QStringLiteral(
        "select ccc.*,articles.title as title from (select aa.articlesid,aa.countnumber,bb.date from (select "
        "count(articlesid) as countnumber,articlesid from note group by articlesid) as aa left join (select "
        "date,articlesid from note group by articlesid order by date) as bb  on aa.articlesid=bb.articlesid) as ccc "
        "left join articles on ccc.articlesid = articles.id"));
    while (rs.next()) {
        Note note;
        note.articlesid = rs.int64(QStringLiteral("articlesid"));
        note.count = rs.int32(QStringLiteral("countnumber"));
        note.date = rs.date(QStringLiteral("date"));
        // When the article's row is gone, the title is NULL and reads as the empty text.
        note.articlesTitle = rs.text(QStringLiteral("title"));
        list.append(note);
    }
    return list;
}

QList<Note> NoteHelper::listNoteByArticleId(qint64 articleId)
{
    QList<Note> list;
    SqliteResultSet rs =
        db().executeQuery(QStringLiteral("select * from note where articlesid=? order by date desc"), {articleId});
    while (rs.next())
        list.append(noteFromRow(rs));
    return list;
}

// id is the primary key, so at most one row comes back.
Note NoteHelper::findNoteById(int noteId)
{
    SqliteResultSet rs = db().executeQuery(QStringLiteral("SELECT * FROM note WHERE id=?"), {noteId});
    if (!rs.next())
        return {};
    return noteFromRow(rs);
}

bool NoteHelper::delNoteById(int noteId)
{
    return db().executeUpdate(QStringLiteral("delete from note where id=?"), {noteId});
}

bool NoteHelper::deleteNoteByAritcleId(qint64 articleId)
{
    return db().executeUpdate(QStringLiteral("delete from note where articlesid=?"), {articleId});
}

QStringList NoteHelper::listVoiceNotePathByArticleId(qint64 articleId)
{
    QStringList names;
    // The condition <>'' also skips NULL paths, because a comparison with NULL is never true. This
    // means text notes are left out whether their path is empty or NULL.
    SqliteResultSet rs = db().executeQuery(
        QStringLiteral("select voicenotepath from note where articlesid=? and voicenotepath<>''"), {articleId});
    while (rs.next())
        names << rs.text(QStringLiteral("voicenotepath"));
    return names;
}
