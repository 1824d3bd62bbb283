#pragma once

#include "store/Articles.h"

#include <QObject>
#include <QPointer>

class ReadLaterReaderBar;
class SpeechSynthesizer;

// The read-later list's reader: reads the stored bodies of the listed
// articles aloud one after another, from the current one (`readIndex`) to
// the end of the list, then puts the marker back on the first row and
// stops. Its state is the synthesizer's (idle, speaking, paused) together
// with the play/pause button's selection (reading switched on):
//
//   Idle     not speaking or paused, button off -> tap: read from the start
//   Reading  speaking, button on                -> tap: Paused
//   Paused   paused, button off                 -> tap: resume where it paused
//   Stopped  not speaking or paused, button on  -> tap: Idle, nothing spoken
//
// An article that ends unread because the speech service is out of reach
// (it never came up, or it went away since) ends the reading there: the bar
// is back at rest (Idle, the marker on that article, so the next tap tries
// it again) and speechUnavailable() lets the screen say so, rather than
// running through the list unread.
//
// Every change the list shows (the marker and its animation) is announced
// with changed(); the screen reloads its table then.
class ReadLaterReader : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kVoiceLanguage = "zh-TW";

    explicit ReadLaterReader(ReadLaterReaderBar *bar, QObject *parent = nullptr);
    ~ReadLaterReader() override;

    ArticlesList &listData() { return m_listData; }
    const ArticlesList &listData() const { return m_listData; }
    int readIndex() const { return m_readIndex; }
    bool isSpeaking() const { return m_speaking; }
    SpeechSynthesizer *speechSynthesizer() const { return m_speechSynthesizer; }

    // The bar's controls.
    void clickPrevious();
    void clickPlayOrPause() { play(); }
    void clickNext();
    void clickStop();

    void play();
    void playNow();
    void pauseNow();
    void changeButtonStatus();
    // What is read for the row: its stored body without tags and without
    // "&nbsp;", "&rdquo;" and "&ldquo;" (nothing put in their place); the
    // empty text outside the list or without a body.
    QString createTextToRead(int index) const;
    static QString textToRead(const QString &html);
    // Publishes the title of the article at the reading index as what plays
    // (the desktop's now-playing centre: cleared, then set), where there is
    // a centre. The reader's flow does not call it.
    void configPlayingInfo();
    // Remote-control events by subtype: 100 play, 101 pause, 104 next track,
    // 105 previous track; others do nothing.
    void remoteControlReceivedWithEvent(int subtype);
    // Ends any reading at once (the screen is leaving its stack).
    void stopSpeaking();
    // The row has left the list: a row above the one being read moves the
    // reading index with it, so the marker stays on the article being read.
    void rowRemoved(int index);
    // The list's first rows are read and the rest is still to come: an
    // article that ends on the last of those rows waits for them.
    void setAwaitingRest(bool awaiting) { m_awaitingRest = awaiting; }
    // The rest has come: the list is the whole one (the rows shown so far
    // first, so the reading index stays on its article), the buttons as they
    // would be with it, and an article that ended waiting goes on.
    void restArrived(const ArticlesList &whole);

Q_SIGNALS:
    void changed();
    void speechUnavailable();

private:
    SpeechSynthesizer *makeSynthesizer();
    // Next (+1) or previous (-1): a fresh synthesizer, the marker moved, and
    // reading goes on from there when it is switched on.
    void step(int delta);
    void speechSynthesizerDidFinish(SpeechSynthesizer *synthesizer);
    void setSpeaking(bool speaking);

    QPointer<ReadLaterReaderBar> m_bar;
    QPointer<SpeechSynthesizer> m_speechSynthesizer;
    ArticlesList m_listData;
    int m_readIndex = 0;
    bool m_speaking = false;
    // The buttons follow the list (changeButtonStatus came after any pause).
    bool m_buttonsFollowList = false;
    bool m_awaitingRest = false;
    QPointer<SpeechSynthesizer> m_finishedAwaitingRest;
};
