#pragma once

#include "store/Articles.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// The head of an article's notes: its title, summary and publish time on
// the note ground, a line below. Setting model fills the texts (empty ones
// without an article) and gives the view the height they need, keeping its
// width.
class BSNoteDetailHeadView : public QWidget
{
    Q_OBJECT
public:
    explicit BSNoteDetailHeadView(QWidget *parent = nullptr);
    // The view as its nib lays it out, as wide as the screen.
    static BSNoteDetailHeadView *loadFromNib() { return new BSNoteDetailHeadView; }

    ArticlesPtr model() const { return m_model; }
    void setModel(const ArticlesPtr &model);

    QLabel *newsTitle() const { return m_newsTitle; }
    QLabel *newsDetail() const { return m_newsDetail; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QWidget *line() const { return m_line; }

private:
    QPointer<QLabel> m_newsTitle;
    QPointer<QLabel> m_newsDetail;
    QPointer<QLabel> m_timeLabel;
    QPointer<QWidget> m_line;
    ArticlesPtr m_model;
};
