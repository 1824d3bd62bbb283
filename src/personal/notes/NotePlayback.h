#pragma once

#include "store/Note.h"

#include <QList>
#include <QObject>

#include <memory>

class AudioPlayer;

// The playback of an article's voice notes: idle (no player), playing or
// paused. playIndex is the row the taps work on (0 at first, -1 once a
// recording has played to its end). A tap on the row the player was made
// for pauses or resumes it; a tap on another voice note stops the player
// and plays that note from the start. Deleting the row that plays stops
// it, and deletions above it move playIndex with the row. Only bare file
// names are played. changed() tells the rows to show the play state anew.
class NotePlayback : public QObject
{
    Q_OBJECT
public:
    explicit NotePlayback(QObject *parent = nullptr);
    ~NotePlayback() override;

    AudioPlayer *player() const { return m_player.get(); }
    bool isPlaying() const;
    qint64 playIndex() const { return m_playIndex; }
    void setPlayIndex(qint64 index) { m_playIndex = index; }

    // A new player for the recording (the one before it stops and goes); false,
    // and no player, when it cannot be opened.
    bool initPlayer(const QString &fileName);
    // Plays or pauses the voice note at playIndex of notes.
    void play(const QList<Note> &notes);
    // Pauses when playing, else plays on (from the start when fresh).
    void toggle();
    // The player's end: at the end of the recording it goes, playIndex -1.
    void audioPlayerDidFinishPlaying(AudioPlayer *player, bool successfully);
    // The note of row has been deleted.
    void rowRemoved(int row, const Note &note);
    // Stops and drops the player.
    void stop();

Q_SIGNALS:
    void changed();

private:
    void dropPlayer();

    std::unique_ptr<AudioPlayer> m_player;
    QString m_playerFile;
    qint64 m_playIndex = 0;
};
