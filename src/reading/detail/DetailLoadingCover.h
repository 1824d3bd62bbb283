#pragma once

#include <QObject>
#include <QPointer>

class DetailViewController;
class QWidget;

// The cover over the page's scroll view while the page loads or after it
// failed: in the page's background colour, it fades out once the page has
// loaded. The toolbar's actions are on only for a loaded page.
class DetailLoadingCover : public QObject
{
    Q_OBJECT
public:
    explicit DetailLoadingCover(DetailViewController *page);

    void loadSuccess(bool success);
    QWidget *cover() const { return m_cover; }

private:
    DetailViewController *m_page;
    QPointer<QWidget> m_cover;
};
