#pragma once

#include <QObject>

class DetailViewController;
class SpeechSynthesizer;

// Listening to the article on the reading page: the listen control starts
// the text read aloud (points type 7), pauses it ("收听") and resumes it
// ("暂停"); the end of the text makes the next press start anew. A text that
// ended unread, the speech service out of reach, also says so in the page's
// failure HUD. The points of a start come once speech has begun, none for a
// press that reads nothing. The page's leaving by any path (pop, swipe,
// another screen over it) silences it.
class DetailListening : public QObject
{
    Q_OBJECT
public:
    explicit DetailListening(DetailViewController *page);
    ~DetailListening() override;

    bool isSpeaking() const { return m_speaking; }
    SpeechSynthesizer *speechSynthesizer() const { return m_speechSynthesizer; }

    // The listen control.
    void play();
    // Pauses the speech while it speaks; no control calls it.
    void stop();

private:
    void didStart();
    void didFinish();
    void silence();

    DetailViewController *m_page;
    SpeechSynthesizer *m_speechSynthesizer;
    bool m_speaking = false;
    bool m_awardAtStart = false; // a start's points wait for speech to begin
};
