#pragma once

#include "common/BSMenuItem.h"
#include "net/TessioBaseDataController.h"
#include "platform/widgets/WeakDelegate.h"

#include <QList>

#include <optional>

// What an owner of a BSMenuDataController hears. Both are optional: the
// defaults do nothing.
class BSMenuDataCtlDelegate
{
public:
    virtual ~BSMenuDataCtlDelegate() = default;

    // The number of open tasks, then the points score.
    virtual void getTheNewestWith(qint64 notFinish, qint64 score)
    {
        Q_UNUSED(notFinish);
        Q_UNUSED(score);
    }
    // The server's side-menu entries; none when nothing is archived yet,
    // possibly empty.
    virtual void getMenuItems(const std::optional<QList<BSMenuItem>> &items) { Q_UNUSED(items); }
};

// The reader's points score and open tasks (command 1209, last known values
// kept in user defaults) and the side-menu entries the server adds (command
// 1219, kept in the menu-items archive). Each owner has its own controller.
//
// A reply that comes after the owner has gone (or cleared the delegate) is
// still stored, and told to nobody.
class BSMenuDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    // User-defaults keys of the last known counts, kept as "%ld" texts.
    static constexpr const char *kScoreKey = "BSScore";
    static constexpr const char *kNotFinishKey = "BSNotFinish";

    explicit BSMenuDataController(QObject *parent = nullptr);

    // Not retained; a QObject delegate that dies clears itself.
    BSMenuDataCtlDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BSMenuDataCtlDelegate *delegate) { m_delegate.set(delegate); }

    // Tells the delegate the stored counts at once; a missing count is stored
    // as "0".
    void getOldScoreAndTask();
    // Asks the server for the counts; a reply with a body tells the delegate
    // and then stores them. Failures change nothing.
    void getTheNewestScoreAndTask();
    // Tells the delegate the archived entries at once, then asks the server;
    // a reply with "has" 1 replaces the archive and is told to the delegate.
    void getNewsMenuList();

private:
    WeakDelegate<BSMenuDataCtlDelegate> m_delegate;
};
