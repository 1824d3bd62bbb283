#pragma once

#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include <QList>
#include <QVariantMap>

// The personal centre, "个人中心": a short fixed list leading to the reader's
// own material (collections, history, read later, notes, offline download).
// The same five rows whether the reader is logged in or not; it neither
// refreshes nor pages.
class BSPersonalCenterViewController : public TessioRefreshAndLoadMoreBaseViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    explicit BSPersonalCenterViewController(QObject *parent = nullptr);
    ~BSPersonalCenterViewController() override;

    // The rows: "name", "identifier" and "image" each.
    const QList<QVariantMap> &dataArray() const { return m_dataArray; }

    void loadCustomData();
    void loadCustomView();
    // Pushes the screen, animated, on this screen's own stack; takes it.
    void goToViewController(ViewController *screen);

    // The scene a row's identifier opens; empty for any other identifier.
    static QString sceneForIdentifier(const QString &identifier);

    // TableViewDataSource
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    // TableViewDelegate
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;

private:
    QList<QVariantMap> m_dataArray;
};
