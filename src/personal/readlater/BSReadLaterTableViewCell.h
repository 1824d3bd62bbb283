#pragma once

#include "platform/widgets/TableViewCell.h"
#include "store/Articles.h"

#include <QPointer>

class ImageView;
class QLabel;
class QMovie;
class QPushButton;

// A row of the read-later list, 75 points high: the title over the source's
// name, and on the row being read the playing marker left of the title (the
// animated "BoardSide_late_playing" while speaking, the still
// "BoardSide_late_p" otherwise). In editing mode a delete control stands at
// the left.
class BSReadLaterTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("BSReadLaterTableViewCell");
    static constexpr int kHeight = 75;

    explicit BSReadLaterTableViewCell(QWidget *parent = nullptr);
    // The cell as its nib lays it out.
    static BSReadLaterTableViewCell *loadFromNib() { return new BSReadLaterTableViewCell; }

    QLabel *titlelabel() const { return m_titlelabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    ImageView *playIngImage() const { return m_playIngImage; }
    int titleStart() const { return m_titleStart; }
    ArticlesPtr article() const { return m_article; }
    void setArticle(const ArticlesPtr &article);

    // The marker: shown on the row being read, animated while speaking.
    void setPlaying(bool current, bool speaking);
    bool isAnimating() const { return m_movie != nullptr; }
    // The delete control of editing mode.
    void setEditingControlVisible(bool visible);
    QPushButton *editingControl() const { return m_editingControl; }

Q_SIGNALS:
    void editingControlTapped(BSReadLaterTableViewCell *cell);

protected:
    void layoutSubviews() override;

private:
    void stopAnimation();

    QPointer<QLabel> m_titlelabel;
    QPointer<QLabel> m_dateLabel;
    QPointer<ImageView> m_playIngImage;
    QPointer<QPushButton> m_editingControl;
    QMovie *m_movie = nullptr;
    int m_titleStart = 15;
    bool m_editing = false;
    ArticlesPtr m_article;
};
