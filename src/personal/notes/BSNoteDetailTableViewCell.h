#pragma once

#include "platform/widgets/TableViewCell.h"
#include "store/Note.h"

#include <QPointer>

class ImageView;
class QLabel;
class QMovie;

// A row of an article's notes: the note icon and the time it was written,
// then the text of a text note, or for a voice note a bubble with the play
// image and the recording's length ("3.5''"). The play image is animated
// ("BoardSide_note_btn_speak_playing") while this row's recording plays and
// still ("BoardSide_note_btn_speak_play") otherwise. The screen sets
// isThisCell and isPlaying first and note last: setting note fills the row.
class BSNoteDetailTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("BSNoteDetailTableViewCell");

    explicit BSNoteDetailTableViewCell(QWidget *parent = nullptr);
    ~BSNoteDetailTableViewCell() override;
    // The cell as its nib lays it out.
    static BSNoteDetailTableViewCell *loadFromNib() { return new BSNoteDetailTableViewCell; }

    const Note &note() const { return m_note; }
    void setNote(const Note &note);
    bool isThisCell() const { return m_isThisCell; }
    void setIsThisCell(bool isThisCell) { m_isThisCell = isThisCell; }
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool isPlaying) { m_isPlaying = isPlaying; }
    // Shows the play image for isThisCell and isPlaying as they are now.
    void refreshPlayImage();
    bool isAnimating() const { return m_movie != nullptr; }

    // The recording's length in seconds, 0 when it cannot be read.
    static float getVoiceLength(const QString &fileName);
    // The length as the row writes it: "3.5''".
    static QString durationText(double seconds);
    // Shows a length in the voice bubble, which widens (up to the row's
    // width) so that a long one is never cut; setNote() reads the file's.
    void setDuration(double seconds);
    // The height the row needs for the note.
    static int fittingHeight(const Note &note);

    ImageView *titleImage() const { return m_titleImage; }
    QWidget *line() const { return m_line; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *noteDetailLabel() const { return m_noteDetailLabel; }
    QWidget *voice() const { return m_voice; }
    QWidget *voiceBack() const { return m_voiceBack; }
    QLabel *duration() const { return m_duration; }
    ImageView *playImage() const { return m_playImage; }

protected:
    void layoutSubviews() override;

private:
    void stopAnimation();

    QPointer<ImageView> m_titleImage;
    QPointer<QWidget> m_line;
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_noteDetailLabel;
    QPointer<QWidget> m_voice;
    QPointer<QWidget> m_voiceBack;
    QPointer<QLabel> m_duration;
    QPointer<ImageView> m_playImage;
    QMovie *m_movie = nullptr;
    Note m_note;
    bool m_isThisCell = false;
    bool m_isPlaying = false;
};
