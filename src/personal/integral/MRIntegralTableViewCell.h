#pragma once

#include "personal/integral/BSIntegralDataController.h"
#include "platform/widgets/TableViewCell.h"

#include <QPointer>

class QLabel;

// One task row: its name, the limit and points per completion, today's
// progress as a bar and as a percentage with what is left, and a divider
// under every row but the last.
class MRIntegralTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr auto reuseIdentifier = "integralTableViewCell";
    static constexpr int rowHeight = 55;
    // The right-hand columns, kept to the row's right edge on every phone
    // (the header's captions stand over them): the percentage, and the bar
    // left of it.
    static constexpr int kColumnInset = 10;
    static constexpr int kPercentWidth = 80;
    static constexpr int kBarWidth = 70;
    static constexpr int kBarGap = 6;

    static MRIntegralTableViewCell *loadFromNib();

    // Whether the task has a daily limit: the server sends 0 or below for
    // one that has none.
    static bool hasLimit(const BSIntegeralModel &model);
    // Today's progress from 0 to 1; a task without a limit counts as done
    // once it was done at all.
    static double progressOf(const BSIntegeralModel &model);
    // "40%" and, while some are left, "\n还差3次"; without a limit the
    // count done today, "已完成3次".
    static QString integralText(const BSIntegeralModel &model);
    // "5次/天,10积分/次"; without a limit only "10积分/次".
    static QString detailText(const BSIntegeralModel &model);

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *detailRole() const { return m_detailRole; }
    QWidget *progress() const { return m_progress; }
    QLabel *integralLabel() const { return m_integralLabel; }
    QWidget *line() const { return m_line; }

    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    int totalCount() const { return m_totalCount; }
    void setTotalCount(int count) { m_totalCount = count; }
    const BSIntegeralModel &model() const { return m_model; }
    // Fills the row; set row and totalCount first.
    void setModel(const BSIntegeralModel &model);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    MRIntegralTableViewCell();
    void placeLine();

    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_detailRole;
    QPointer<QWidget> m_progress;
    QPointer<QLabel> m_integralLabel;
    QPointer<QWidget> m_line;
    int m_row = 0;
    int m_totalCount = 0;
    BSIntegeralModel m_model;
};
