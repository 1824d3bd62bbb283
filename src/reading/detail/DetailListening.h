#pragma once

#include <QObject>

class DetailViewController;
class SpeechSynthesizer;

// Listening to the article on the reading page: the listen control starts
// the text read aloud (points type 7), pauses it ("收听") and resumes it
// ("暂停"); the end of the text makes the next press start anew. The page's
// leaving by any path (pop, swipe, another screen over it) silences it.
class DetailListening : public QObject
{
    Q_OBJECT
public:
    explicit DetailListening(DetailViewController *page);
    ~DetailListening() override;

    // The rate the phone of a system version would read at, on that
    // version's own scale: the text comparison of the version with "8.0".
    static double speechRate(const QString &systemVersion);
    // The same pace on the synthesizer's scale (0.5 normal). The phone's
    // scale changed with 8.0, and each version's rate above is that
    // version's steady news-reading pace, a little slower than normal:
    // 0.15 before 8.0 and 0.05 from 8.0 on both become 0.45.
    static double synthesizerRate(double speechRate);

    bool isSpeaking() const { return m_speaking; }
    SpeechSynthesizer *speechSynthesizer() const { return m_speechSynthesizer; }

    // The listen control.
    void play();
    // Pauses the speech while it speaks; no control calls it.
    void stop();

private:
    void didFinish();
    void silence();

    DetailViewController *m_page;
    SpeechSynthesizer *m_speechSynthesizer;
    bool m_speaking = false;
};
