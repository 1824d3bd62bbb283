/*
 * Builds the task page's header and footer views in code at a default width of 375, laying them
 * out again on every resize. Colours come separately from customInit, which writes theme keys into
 * palettes; until that call the views keep their default colours. The header lines its captions up
 * with MRIntegralTableViewCell's column constants. The footer holds the points total with its font
 * shrunk to fit, and can hide its texts where given areas overlap them.
 */
#include "personal/integral/BSIntegralViews.h"

#include "personal/integral/MRIntegralTableViewCell.h"

#include "ui/Labels.h"
#include "ui/hud/HUDSupport.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int kWidth = 375;

// Colours the text by default; fill passes the Window role for backgrounds.
void colour(QWidget *widget, const QString &key, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget->palette();
    palette.setColor(role, BSThemeManager::getColorWithColorUse(key));
    widget->setPalette(palette);
}

void fill(QWidget *widget, const QString &key)
{
    // Without auto-fill the Window colour set next would not be painted.
    widget->setAutoFillBackground(true);
    colour(widget, key, QPalette::Window);
}

} // namespace

BSintegralHeadView *BSintegralHeadView::loadFromNib()
{
    return new BSintegralHeadView;
}

BSintegralHeadView::BSintegralHeadView()
{
    setObjectName(QStringLiteral("BSintegralHeadView"));
    resize(kWidth, 66);
    m_title = Labels::make(this, "title", Labels::size(12), QStringLiteral("每日完成任务即可获得积分"));
    m_startLabel = Labels::make(this, "startLabel", Labels::size(13), QStringLiteral("任务"));
    m_middelLabel = Labels::make(this, "middelLabel", Labels::size(13).align(Qt::AlignCenter), QStringLiteral("进度"));
    m_lastLabel = Labels::make(this, "lastLabel", Labels::size(13).align(Qt::AlignRight | Qt::AlignVCenter),
                               QStringLiteral("完成度"));
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("line"));
    layOut();
}

void BSintegralHeadView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// The captions stand over the rows' columns, which keep to the right edge
// on every phone: the share over the bar, "完成度" over the percentage.
void BSintegralHeadView::layOut()
{
    const int w = width();
    m_title->setGeometry(15, 6, w - 30, 22);
    // Laid out right to left: the percentage column, then a gap and the bar column. The task
    // caption gets what is left from x = 15.
    m_lastLabel->setGeometry(w - MRIntegralTableViewCell::kColumnInset - MRIntegralTableViewCell::kPercentWidth, 36,
                             MRIntegralTableViewCell::kPercentWidth, 22);
    m_middelLabel->setGeometry(m_lastLabel->x() - MRIntegralTableViewCell::kBarGap - MRIntegralTableViewCell::kBarWidth,
                               36, MRIntegralTableViewCell::kBarWidth, 22);
    // qMax keeps the width at 0 instead of negative when the view is very narrow.
    m_startLabel->setGeometry(15, 36, qMax(0, m_middelLabel->x() - 15), 22);
    // The line takes the last pixel of the 66-high view.
    m_line->setGeometry(0, 65, w, 1);
}

void BSintegralHeadView::customInit()
{
    fill(this, BoardSide_task_timeclass_bg);
    colour(m_title, BoardSide_task_tip_word_textColor_nor);
    colour(m_startLabel, BoardSide_task_rule_column_textColor_nor);
    colour(m_middelLabel, BoardSide_task_rule_progress_textColor_nor);
    colour(m_lastLabel, BoardSide_task_rule_unit_textColor_nor);
    fill(m_line, BoardSide_task_div);
}

BSIntegralFootView *BSIntegralFootView::loadFromNib()
{
    return new BSIntegralFootView;
}

BSIntegralFootView::BSIntegralFootView()
{
    setObjectName(QStringLiteral("BSIntegralFootView"));
    resize(kWidth, 70);
    m_backGroundView = new QWidget(this);
    m_backGroundView->setObjectName(QStringLiteral("backGroundView"));
    m_label1 = Labels::make(m_backGroundView, "label1", Labels::size(14));
    m_label2 = Labels::make(m_backGroundView, "label2", Labels::size(12), QStringLiteral("积分可在积分商城兑换礼品"));
    layOut();
}

void BSIntegralFootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void BSIntegralFootView::layOut()
{
    const int w = width();
    m_backGroundView->setGeometry(0, 10, w, 60);
    m_label1->setGeometry(15, 8, w - 30, 22);
    m_label2->setGeometry(15, 32, w - 30, 18);
    // The font is shrunk again because the label's width may have changed.
    HUDSupport::shrinkFontToFit(m_label1);
}

void BSIntegralFootView::customInit()
{
    fill(m_backGroundView, BoardSide_task_timeclass_bg);
    colour(m_label1, BoardSide_task_tip_count_textColor_nor);
    colour(m_label2, BoardSide_task_tip2_textColor_nor);
}

void BSIntegralFootView::setTotalText(const QString &text)
{
    m_label1->setText(text);
    // New text may no longer fit at the current size, so the font is fitted again.
    HUDSupport::shrinkFontToFit(m_label1);
}

void BSIntegralFootView::keepTextsClearOf(const QList<QRect> &areas, const QWidget *page)
{
    for (QLabel *label : {m_label1.data(), m_label2.data()}) {
        // Each label's frame is mapped into page coordinates, and the areas are compared in the
        // same system. A label shows only if no area meets it, so an empty list shows both.
        const QRect frame(label->mapTo(page, QPoint(0, 0)), label->size());
        label->setVisible(
            std::none_of(areas.begin(), areas.end(), [&](const QRect &r) { return r.intersects(frame); }));
    }
}
