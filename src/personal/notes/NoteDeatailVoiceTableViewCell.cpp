/*
 * A voice-note row: a flat 30×30 play button and date and duration labels, all in the content
 * view. setIsPlay swaps the button's picture between stop and play. A tap goes to the delegate, if
 * one is set, with this cell.
 */
#include "personal/notes/NoteDeatailVoiceTableViewCell.h"

#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>

NoteDeatailVoiceTableViewCell::NoteDeatailVoiceTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("NoteDeatailVoiceTableViewCell"));
    m_playButton = new QPushButton(contentView());
    m_playButton->setObjectName(QStringLiteral("playButton"));
    m_playButton->setFlat(true);
    m_playButton->setGeometry(15, 10, 30, 30);
    m_dateLabel = Labels::make(contentView(), "dateLabel", Labels::size(12));
    m_voiceTimeLabel = Labels::make(contentView(), "voiceTimeLabel", Labels::size(14));
    // Called only after the button exists, since it sets the button's icon; the row starts with
    // the play picture.
    setIsPlay(false);
    connect(m_playButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->clickPlay(this);
    });
}

void NoteDeatailVoiceTableViewCell::setIsPlay(bool isPlay)
{
    m_isPlay = isPlay;
    const QString name = isPlay ? QStringLiteral("article_comment_btn_speak_word_stop")
                                : QStringLiteral("article_comment_btn_speak_word_play");
    m_playButton->setIcon(QIcon(BSThemeManager::themeImageNamed(name)));
    m_playButton->setIconSize(m_playButton->size());
    m_playButton->setProperty("imageName", name);
}
