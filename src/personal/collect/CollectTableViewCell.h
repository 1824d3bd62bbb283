#pragma once

#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TextInputs.h"

#include <QPointer>

class ImageView;
class QLabel;

// A further row of the library screens, with the title in a text view, a
// date and a playing image; none of the lists makes it. customInit gives it
// a clear ground and the read-later divider along its bottom.
class CollectTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit CollectTableViewCell(QWidget *parent = nullptr);

    TextView *titleTextview() const { return m_titleTextview; }
    QLabel *dateLabel() const { return m_dateLabel; }
    qint64 articleId() const { return m_articleId; }
    void setArticleId(qint64 articleId) { m_articleId = articleId; }
    ImageView *playingImage() const { return m_playingImage; }

    void customInit();

private:
    QPointer<TextView> m_titleTextview;
    QPointer<QLabel> m_dateLabel;
    QPointer<ImageView> m_playingImage;
    qint64 m_articleId = 0;
};
