/*
 * Draws one row of the points task table: a theme-coloured progress bar plus four labels and a
 * divider, all children of the cell's content view. The static helpers turn a BSIntegeralModel
 * into today's share, the percentage text and the limit text, and setModel pushes those results
 * into the widgets. setModel and resizeEvent both end in placeLine, which pins the percentage and
 * the bar to the row's right edge and fits the texts into what is left. The divider's visibility
 * comes from m_row and m_totalCount, so the table must set both before setModel.
 */
#include "personal/integral/MRIntegralTableViewCell.h"

#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"

#include <QPainter>

namespace {

// A bar filled to a share of its width.
class ProgressBar : public QWidget
{
public:
    using QWidget::QWidget;
    // The value is clamped to 0..1 before repainting, so 1.4 draws a full bar and -0.2 an empty
    // one.
    void setProgress(double value)
    {
        m_value = qBound(0.0, value, 1.0);
        update();
    }
    double value() const { return m_value; }

protected:
    // Paints the base colour over the whole widget, then the level colour over the first width ×
    // value pixels. A radius of half the height gives both shapes round ends.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double radius = height() / 2.0;
        p.setBrush(BSThemeManager::getColorWithColorUse(BoardSide_task_levelbase));
        p.drawRoundedRect(QRectF(rect()), radius, radius);
        p.setBrush(BSThemeManager::getColorWithColorUse(BoardSide_task_level));
        p.drawRoundedRect(QRectF(0, 0, width() * m_value, height()), radius, radius);
    }

private:
    double m_value = 0;
};

// The face of the task rows' texts, the one their rich text names too.
const QString kFamily = QStringLiteral("Helvetica Neue");

// Reads a theme colour through getThemeColor and builds it with QColor::fromRgb, while other texts
// here use getColorWithColorUse.
QColor rgbOf(const QString &key)
{
    return QColor::fromRgb(BSThemeManager::getThemeColor(key));
}

} // namespace

MRIntegralTableViewCell *MRIntegralTableViewCell::loadFromNib()
{
    return new MRIntegralTableViewCell;
}

MRIntegralTableViewCell::MRIntegralTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, QLatin1String(reuseIdentifier))
{
    setObjectName(QStringLiteral("MRIntegralTableViewCell"));
    setSelectionStyle(TableViewCellSelectionStyle::None);
    QWidget *content = contentView();
    m_nameLabel = Labels::make(content, "nameLabel", Labels::size(15).family(kFamily));
    m_nameLabel->setGeometry(15, 8, 190, 20);
    m_detailRole = Labels::make(content, "detailRole", Labels::size(12).family(kFamily));
    m_detailRole->setGeometry(15, 30, 190, 16);
    auto *bar = new ProgressBar(content);
    bar->setObjectName(QStringLiteral("progress"));
    bar->setGeometry(210, 24, kBarWidth, 6);
    m_progress = bar;
    m_integralLabel = Labels::make(content, "integralLabel",
                                   Labels::size(15).align(Qt::AlignRight | Qt::AlignVCenter).family(kFamily));
    m_integralLabel->setTextFormat(Qt::RichText);
    m_integralLabel->setGeometry(285, 4, kPercentWidth, 46);
    m_line = new QWidget(content);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setAttribute(Qt::WA_StyledBackground);
}

bool MRIntegralTableViewCell::hasLimit(const BSIntegeralModel &model)
{
    return model.totalTimes > 0;
}

// With a limit the share is done over total, clamped: 2 of 5 gives 0.4, and 7 of 5 gives 1.0.
// Without a limit it is all or nothing.
double MRIntegralTableViewCell::progressOf(const BSIntegeralModel &model)
{
    if (!hasLimit(model)) // no limit to divide by
        return model.doneTimes > 0 ? 1.0 : 0.0;
    return qBound(0.0, double(model.doneTimes) / double(model.totalTimes), 1.0);
}

QString MRIntegralTableViewCell::integralText(const BSIntegeralModel &model)
{
    // Without a limit there is no share and nothing left: the count done.
    if (!hasLimit(model))
        return QStringLiteral("已完成%1次").arg(qMax<qint64>(model.doneTimes, 0));
    // The cast cuts off the fraction rather than rounding, so 1 of 3 reads "33%". The "still left"
    // line is added only while the count done is below the limit.
    QString text = QStringLiteral("%1%").arg(qint64(progressOf(model) * 100));
    const qint64 left = model.totalTimes - model.doneTimes;
    if (left > 0)
        text += QStringLiteral("\n还差%1次").arg(left);
    return text;
}

QString MRIntegralTableViewCell::detailText(const BSIntegeralModel &model)
{
    if (!hasLimit(model))
        return QStringLiteral("%1积分/次").arg(model.role);
    return QStringLiteral("%1次/天,%2积分/次").arg(model.totalTimes).arg(model.role);
}

void MRIntegralTableViewCell::setModel(const BSIntegeralModel &model)
{
    m_model = model;
    m_nameLabel->setText(model.name);
    Labels::setTextColour(m_nameLabel, rgbOf(BoardSide_task_rule_column_textColor_nor));
    m_detailRole->setText(detailText(model));
    Labels::setTextColour(m_detailRole, BSThemeManager::getColorWithColorUse(BoardSide_task_rule_unit_textColor_nor));
    static_cast<ProgressBar *>(m_progress.data())->setProgress(progressOf(model));

    const QString text = integralText(model);
    // The text is split at its first line break. When there is none, indexOf gives -1, left(-1)
    // returns the whole text, and the smaller second span is skipped.
    const qsizetype lineBreak = text.indexOf(u'\n');
    QString html =
        QStringLiteral("<span style=\"font-family:'Helvetica Neue'; font-size:15px; color:%1\">%2</span>")
            .arg(rgbOf(BoardSide_task_rule_progress_textColor_nor).name(), text.left(lineBreak).toHtmlEscaped());
    if (lineBreak >= 0)
        html += QStringLiteral("<br><span style=\"font-family:'Helvetica Neue'; font-size:11px; color:%1\">%2</span>")
                    .arg(BSThemeManager::getColorWithColorUse(BoardSide_task_rule_taskprogress_textColor_nor).name(),
                         text.mid(lineBreak + 1).toHtmlEscaped());
    m_integralLabel->setText(html);
    // The same text without markup, for code that needs the label's words rather than its HTML.
    m_integralLabel->setProperty("plainText", text);

    // Only the last row (m_row == m_totalCount - 1) has no divider. With row and count both left
    // at 0, every row shows one.
    const bool last = m_row == m_totalCount - 1;
    m_line->setVisible(!last);
    placeLine();
    m_line->setStyleSheet(
        QStringLiteral("background: %1;").arg(BSThemeManager::getColorWithColorUse(BoardSide_task_div).name()));
}

// Rows can be laid out wider than the constructor's geometry, so the right-hand columns are placed
// again on every resize.
void MRIntegralTableViewCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    placeLine();
}

void MRIntegralTableViewCell::placeLine()
{
    // For a 375-wide row: the divider runs from x 10 to 365 at y 54. The percentage sits at 375 -
    // 80 - 10 = 285, and the bar at 285 - 70 - 6 = 209. The texts become 209 - 15 - 4 = 190 wide,
    // so they end 4 short of the bar.
    m_line->setGeometry(kColumnInset, rowHeight - 1, qMax(0, width() - 2 * kColumnInset), 1);
    m_integralLabel->move(width() - m_integralLabel->width() - kColumnInset, m_integralLabel->y());
    m_progress->move(m_integralLabel->x() - m_progress->width() - kBarGap, m_progress->y());
    // The task's texts end before the bar.
    const int textWidth = qMax(0, m_progress->x() - 15 - 4);
    m_nameLabel->resize(textWidth, m_nameLabel->height());
    m_detailRole->resize(textWidth, m_detailRole->height());
}
