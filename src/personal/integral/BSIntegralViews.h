#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;

// The task table's header: a tip and the captions of the row columns.
class BSintegralHeadView : public QWidget
{
    Q_OBJECT
public:
    static BSintegralHeadView *loadFromNib();
    void customInit();

    QLabel *title() const { return m_title; }
    QLabel *startLabel() const { return m_startLabel; }
    QLabel *middelLabel() const { return m_middelLabel; }
    QLabel *lastLabel() const { return m_lastLabel; }
    QWidget *line() const { return m_line; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BSintegralHeadView();
    void layOut();

    QPointer<QLabel> m_title;
    QPointer<QLabel> m_startLabel;
    QPointer<QLabel> m_middelLabel;
    QPointer<QLabel> m_lastLabel;
    QPointer<QWidget> m_line;
};

// The task table's footer: the reader's points total and a tip.
class BSIntegralFootView : public QWidget
{
    Q_OBJECT
public:
    static BSIntegralFootView *loadFromNib();
    void customInit();

    QLabel *label1() const { return m_label1; }
    QLabel *label2() const { return m_label2; }
    QWidget *backGroundView() const { return m_backGroundView; }
    // Sets the total's text, its font shrunk to fit.
    void setTotalText(const QString &text);
    // Hides the texts that would lie under any of the areas (rectangles in
    // the coordinates of `page`, which holds this view) and shows the others.
    void keepTextsClearOf(const QList<QRect> &areas, const QWidget *page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BSIntegralFootView();
    void layOut();

    QPointer<QLabel> m_label1;
    QPointer<QLabel> m_label2;
    QPointer<QWidget> m_backGroundView;
};
