/*
 * Holds at most one audio player, for one recording name, plus the row index that taps act on.
 * Players are opened through VoiceNoteFile, so only bare names reach the folder. changed is
 * emitted after a play of a row in range, a natural end, a stop that had a player, or a delete
 * that took the player's file.
 */
#include "personal/notes/NotePlayback.h"

#include "personal/notes/VoiceNoteFile.h"
#include "platform/services/AudioPlayer.h"

NotePlayback::NotePlayback(QObject *parent)
    : QObject(parent)
{}

NotePlayback::~NotePlayback()
{
    dropPlayer();
}

bool NotePlayback::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool NotePlayback::initPlayer(const QString &fileName)
{
    // The old player goes first, so a failed open leaves no player and m_playerFile empty.
    dropPlayer();
    const QString path = VoiceNoteFile::pathOf(fileName);
    if (path.isEmpty())
        return false;
    m_player = AudioPlayer::open(path);
    if (!m_player)
        return false;
    m_playerFile = fileName;
    m_player->prepareToPlay();
    AudioPlayer *player = m_player.get();
    // The raw pointer is kept so that a report from a player already replaced is told apart and
    // ignored.
    connect(player, &AudioPlayer::finishedPlaying, this,
            [this, player](bool successfully) { audioPlayerDidFinishPlaying(player, successfully); });
    return true;
}

void NotePlayback::play(const QList<Note> &notes)
{
    if (notes.isEmpty() || m_playIndex < 0 || m_playIndex >= notes.size())
        return;
    const Note &note = notes.at(int(m_playIndex));
    if (m_player && m_playerFile == note.voiceNotePath)
        toggle();
    else if (initPlayer(note.voiceNotePath))
        m_player->play();
    Q_EMIT changed();
}

void NotePlayback::toggle()
{
    if (!m_player)
        return;
    if (m_player->isPlaying())
        m_player->pause();
    else
        m_player->play();
}

void NotePlayback::audioPlayerDidFinishPlaying(AudioPlayer *player, bool successfully)
{
    // An unsuccessful end keeps the player and its row.
    if (!successfully || player != m_player.get())
        return;
    // The player is in its own report: it goes once that has returned.
    m_player.release()->deleteLater();
    m_playerFile.clear();
    m_playIndex = -1;
    Q_EMIT changed();
}

void NotePlayback::rowRemoved(int row, const Note &note)
{
    const bool itsPlayer = m_player && m_playerFile == note.voiceNotePath;
    // Example with playIndex 3: deleting row 1 makes it 2; deleting row 3 sets it to -1, and the
    // shift below then leaves -1 as it is.
    if (row == m_playIndex || itsPlayer) {
        if (itsPlayer)
            dropPlayer();
        if (row == m_playIndex)
            m_playIndex = -1;
    }
    if (row < m_playIndex)
        --m_playIndex;
    if (itsPlayer)
        Q_EMIT changed();
}

void NotePlayback::stop()
{
    const bool had = m_player != nullptr;
    dropPlayer();
    if (had)
        Q_EMIT changed();
}

void NotePlayback::dropPlayer()
{
    if (!m_player)
        return;
    // Disconnected before stop, so nothing this player reports afterwards reaches
    // audioPlayerDidFinishPlaying.
    m_player->disconnect(this);
    m_player->stop();
    m_player.reset();
    m_playerFile.clear();
}
