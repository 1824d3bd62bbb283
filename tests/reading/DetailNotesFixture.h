#pragma once

#include "DetailActionsFixture.h"
#include "platform/widgets/ImageButton.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/NoteView.h"
#include "reading/PopoverMoreView.h"
#include "reading/RecordView.h"
#include "reading/detail/DetailNotes.h"
#include "reading/detail/DetailPanels.h"
#include "store/NoteHelper.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QLabel>

// What the reading page's notes tests share: the panels opened by taps, the
// voice bar's talk area, and the rows and files the notes leave.

// The container shown, its panel slid all the way up.
inline bool isUp(NCSubMenuOperationBackGroundView *container)
{
    return container && container->isVisible() &&
           container->contentView()->y() == container->height() - container->contentView()->height();
}

// The note panel opened from the "more" panel; null when it did not come up.
inline NoteView *openNotePanel(const OpenPage &open)
{
    DetailViewController *page = open.page;
    tapOn(open, page->buttonMore());
    if (!QTest::qWaitFor([&] { return isUp(page->panels()->moreBackView()); }))
        return nullptr;
    tapOn(open, lanyu::test::findWidget(page->panels()->moreView(), QStringLiteral("moreNoteItem")));
    if (!QTest::qWaitFor([&] { return isUp(page->notes()->noteBackView()); }))
        return nullptr;
    return page->notes()->noteView();
}

// The voice bar opened from an empty note panel.
inline RecordView *openVoiceBar(const OpenPage &open)
{
    NoteView *panel = openNotePanel(open);
    if (!panel)
        return nullptr;
    tapOn(open, panel->completeButton());
    DetailNotes *notes = open.page->notes();
    if (!QTest::qWaitFor([&] { return isUp(notes->recordBackView()); }))
        return nullptr;
    return notes->recordView();
}

// The middle of the bar's talk area, in the page's window.
inline QPoint talkArea(const OpenPage &open, RecordView *bar)
{
    return bar->talkView()->mapTo(open.window.get(), bar->talkView()->rect().center());
}

// The notes of the sample article, newest first.
inline QList<Note> articleNotes()
{
    return NoteHelper().listNoteByArticleId(kArticle);
}

inline QString recordFolder()
{
    return TQDocumentManager::tessoGetDocument() + QStringLiteral("/noteRecord");
}

inline QStringList recordings()
{
    return QDir(recordFolder()).entryList(QDir::Files);
}

// A case starts without notes or recordings.
inline bool clearNotes()
{
    QDir(recordFolder()).removeRecursively();
    return runSql(QStringLiteral("DELETE FROM note"));
}

// From now on until the guard goes, the store refuses every new note.
inline auto refuseNotes()
{
    const bool made = runSql(QStringLiteral("CREATE TRIGGER refuseNotes BEFORE INSERT ON note "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    if (!made)
        qFatal("the note trigger was not made");
    return qScopeGuard([] { runSql(QStringLiteral("DROP TRIGGER refuseNotes")); });
}
