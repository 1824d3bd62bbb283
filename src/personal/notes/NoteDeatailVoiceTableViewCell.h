#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QPointer>

class NoteDeatailVoiceTableViewCell;
class QLabel;
class QPushButton;

// Told of a tap on the play control of an older voice row.
class NoteDeatailVoiceTableViewCellDelegate
{
public:
    virtual ~NoteDeatailVoiceTableViewCellDelegate() = default;
    virtual void clickPlay(NoteDeatailVoiceTableViewCell *cell) { Q_UNUSED(cell) }
};

// The voice-note row of an older layout of the note detail; the screen does
// not make it. isPlay gives the play control its stop picture while true and
// its play picture while false; a tap on it tells the delegate.
class NoteDeatailVoiceTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NoteDeatailVoiceTableViewCell(QWidget *parent = nullptr);

    QPushButton *playButton() const { return m_playButton; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *voiceTimeLabel() const { return m_voiceTimeLabel; }
    QString noteVoicePath() const { return m_noteVoicePath; }
    void setNoteVoicePath(const QString &path) { m_noteVoicePath = path; }
    // Not retained.
    NoteDeatailVoiceTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(NoteDeatailVoiceTableViewCellDelegate *delegate) { m_delegate = delegate; }
    bool isPlay() const { return m_isPlay; }
    void setIsPlay(bool isPlay);

private:
    QPointer<QPushButton> m_playButton;
    QPointer<QLabel> m_dateLabel;
    QPointer<QLabel> m_voiceTimeLabel;
    QString m_noteVoicePath;
    NoteDeatailVoiceTableViewCellDelegate *m_delegate = nullptr;
    bool m_isPlay = false;
};
