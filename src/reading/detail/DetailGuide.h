#pragma once

#include <QObject>
#include <QPointer>

class DetailViewController;
class NGNewcomerGuide;

// The newcomer overlay of the reading page, once per app version (the flag
// under DetailViewController::appearVersionKey()): it points at the listen
// control and at the share button. The page stays the overlay's delegate.
class DetailGuide : public QObject
{
    Q_OBJECT
public:
    explicit DetailGuide(DetailViewController *page);
    ~DetailGuide() override;

    void showMask();
    NGNewcomerGuide *mask() const { return m_mask; }

private:
    DetailViewController *m_page;
    QPointer<NGNewcomerGuide> m_mask;
};
