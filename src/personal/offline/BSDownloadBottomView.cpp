/*
 * Builds the offline download bar by hand at a given width: a background panel holding the
 * progress label and two outlined buttons. Colours come separately from customInit, which needs
 * loadFromNib to have made the children first. updateWithTotal rewrites the count and enables or
 * disables the start button.
 */
#include "personal/offline/BSDownloadBottomView.h"

#include "personal/offline/OfflineViews.h"
#include "ui/Labels.h"

#include <QLabel>
#include <QPushButton>

using OfflineViews::color;

BSDownloadBottomView::BSDownloadBottomView(QWidget *parent)
    : QWidget(parent)
{}

BSDownloadBottomView *BSDownloadBottomView::loadFromNib(int width, QWidget *parent)
{
    auto *bar = new BSDownloadBottomView(parent);
    bar->setObjectName(QStringLiteral("BSDownloadBottomView"));
    bar->resize(width, kHeight);
    bar->m_percentBack = new QWidget(bar);
    bar->m_percentBack->setObjectName(QStringLiteral("percentBack"));
    // The panel starts 10 below the bar's top, so it is kHeight - 10 = 50 high.
    bar->m_percentBack->setGeometry(0, 10, width, kHeight - 10);
    bar->m_downloadPercent = Labels::make(bar->m_percentBack, "downloadPercent", Labels::size(14));
    bar->m_downloadPercent->setGeometry(15, 0, width - 180, kHeight - 10);
    bar->m_startButton = new QPushButton(bar->m_percentBack);
    bar->m_startButton->setObjectName(QStringLiteral("startButton"));
    // Right-aligned: the settings button spans width-81 to width-15 and the start button width-160
    // to width-94, leaving 13 between them. The label stops at width-165.
    bar->m_startButton->setGeometry(width - 160, 12, 66, 26);
    bar->m_setButton = new QPushButton(QStringLiteral("设置"), bar->m_percentBack);
    bar->m_setButton->setObjectName(QStringLiteral("setButton"));
    bar->m_setButton->setGeometry(width - 81, 12, 66, 26);
    return bar;
}

void BSDownloadBottomView::customInit()
{
    OfflineViews::setBackground(m_percentBack, color("BoardSide_download_class_bg"));
    Labels::setTextColour(m_downloadPercent, color("BoardSide_download_channel_textColor_nor"));
    OfflineViews::styleOutlinedButton(m_setButton, color("BoardSide_download_settings_textColor_nor"),
                                      color("BoardSide_download_settings_btn_outline"));
    OfflineViews::styleOutlinedButton(m_startButton, color("BoardSide_download_start_textColor_nor"),
                                      color("BoardSide_download_start_btn_outline"));
}

void BSDownloadBottomView::updateWithTotal(long total, long success)
{
    m_downloadPercent->setText(QStringLiteral("现已下载%1/%2").arg(success).arg(total));
    // Example: total 5 and success 2 give 现已下载2/5; with total 0 the start button is disabled.
    m_startButton->setEnabled(total != 0);
}
