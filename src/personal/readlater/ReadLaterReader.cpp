/*
 * Reads the listed articles aloud. play toggles between playNow and pauseNow by the play/pause
 * button's selection. step swaps in a fresh synthesizer and moves the index. Each synthesizer's
 * finished signal advances the reading through speechSynthesizerDidFinish. Synthesizer signals
 * feed setSpeaking, which, like each index move, emits changed for the screen to redraw. While the
 * rest of the list is loading, an article finishing on the last loaded row is parked in
 * m_finishedAwaitingRest until restArrived replaces the list and replays that finish.
 */
#include "personal/readlater/ReadLaterReader.h"

#include "common/SpeechRate.h"
#include "personal/readlater/ReadLaterReaderBar.h"
#include "platform/services/NowPlayingInfoCenter.h"
#include "platform/services/SpeechSynthesizer.h"
#include "util/HtmlParser.h"

#include <QLabel>

#include <utility>

ReadLaterReader::ReadLaterReader(ReadLaterReaderBar *bar, QObject *parent)
    : QObject(parent)
    , m_bar(bar)
{
    m_speechSynthesizer = makeSynthesizer();
}

ReadLaterReader::~ReadLaterReader() = default;

SpeechSynthesizer *ReadLaterReader::makeSynthesizer()
{
    // Each synthesizer is a child of the reader; the finished handler captures its sender so
    // finishes of replaced synthesizers can be told apart.
    SpeechSynthesizer *synthesizer = SpeechSynthesizer::create(this);
    connect(synthesizer, &SpeechSynthesizer::started, this, [this] { setSpeaking(true); });
    connect(synthesizer, &SpeechSynthesizer::continued, this, [this] { setSpeaking(true); });
    connect(synthesizer, &SpeechSynthesizer::paused, this, [this] { setSpeaking(false); });
    connect(synthesizer, &SpeechSynthesizer::cancelled, this, [this] { setSpeaking(false); });
    connect(synthesizer, &SpeechSynthesizer::finished, this,
            [this, synthesizer] { speechSynthesizerDidFinish(synthesizer); });
    return synthesizer;
}

void ReadLaterReader::setSpeaking(bool speaking)
{
    m_speaking = speaking;
    Q_EMIT changed();
}

QString ReadLaterReader::textToRead(const QString &html)
{
    QString text = HtmlParser::filterHtmlTag(html);
    // The entities are removed after tag filtering with nothing in their place, e.g. "a&nbsp;b"
    // becomes "ab".
    text.remove(QLatin1String("&nbsp;"));
    text.remove(QLatin1String("&rdquo;"));
    text.remove(QLatin1String("&ldquo;"));
    return text;
}

QString ReadLaterReader::createTextToRead(int index) const
{
    if (index < 0 || index >= m_listData.size() || !m_listData.at(index))
        return QString();
    return textToRead(m_listData.at(index)->html);
}

void ReadLaterReader::changeButtonStatus()
{
    // Set before the bar check, so restArrived refreshes the buttons later even if no bar was
    // there now.
    m_buttonsFollowList = true;
    if (!m_bar)
        return;
    const int count = int(m_listData.size());
    if (count == 0) {
        // Nothing shows the bar again while the screen lives.
        m_bar->hide();
        return;
    }
    // E.g. 3 rows: at index 0 previous is off and next on; at index 2 previous is on and next off.
    // An index past the list keeps previous off.
    m_bar->preButton()->setEnabled(m_readIndex >= 1 && m_readIndex < count);
    m_bar->nextButton()->setEnabled(m_readIndex < count - 1);
}

void ReadLaterReader::playNow()
{
    // Resumes only a paused synthesizer; otherwise the current article is spoken from its start,
    // and an index outside the list speaks the empty text.
    if (m_speechSynthesizer->isPaused()) {
        m_speechSynthesizer->continueSpeaking();
    } else {
        m_speechSynthesizer->speak(createTextToRead(m_readIndex), QLatin1String(kVoiceLanguage), SpeechRate::current());
    }
    Q_EMIT changed();
}

void ReadLaterReader::pauseNow()
{
    if (m_speechSynthesizer && m_speechSynthesizer->isSpeaking())
        m_speechSynthesizer->pause();
    // Both skip buttons stay off, and restArrived leaves them so, until changeButtonStatus runs
    // again.
    m_buttonsFollowList = false;
    if (m_bar) {
        m_bar->nextButton()->setEnabled(false);
        m_bar->preButton()->setEnabled(false);
    }
    Q_EMIT changed();
}

void ReadLaterReader::play()
{
    changeButtonStatus();
    ReaderBarButton *button = m_bar ? m_bar->playOrPauseButton() : nullptr;
    // The button's selection decides, not the synthesizer's state: unselected plays and selects
    // it; selected, or no bar at all, deselects and pauses.
    if (button && !button->isSelected()) {
        playNow();
        button->setSelected(true);
    } else {
        if (button)
            button->setSelected(false);
        pauseNow();
    }
}

void ReadLaterReader::step(int delta)
{
    // The synthesizer is replaced even when the index cannot move, so next on the last row still
    // ends the reading.
    SpeechSynthesizer *fresh = makeSynthesizer();
    if (SpeechSynthesizer *old = m_speechSynthesizer) {
        old->stop();
        old->deleteLater();
    }
    m_speechSynthesizer = fresh;
    const int count = int(m_listData.size());
    // E.g. 3 rows: next moves from index 0 or 1, previous from 1 or 2.
    const bool canMove = delta > 0 ? m_readIndex + 1 < count : m_readIndex >= 1;
    if (!canMove)
        return;
    m_readIndex += delta;
    Q_EMIT changed();
    changeButtonStatus();
    // Reading resumes at the new row only while it is switched on; otherwise only the marker
    // moves.
    if (m_bar && m_bar->playOrPauseButton()->isSelected())
        playNow();
}

void ReadLaterReader::clickNext()
{
    step(+1);
}

void ReadLaterReader::clickPrevious()
{
    step(-1);
}

void ReadLaterReader::clickStop()
{
    if (!m_speechSynthesizer || !m_speechSynthesizer->isSpeaking())
        return;
    m_speechSynthesizer->stop();
    if (m_bar)
        m_bar->showTitleLabel()->setText(QString());
}

void ReadLaterReader::speechSynthesizerDidFinish(SpeechSynthesizer *synthesizer)
{
    // Finishes from replaced synthesizers are ignored.
    if (synthesizer != m_speechSynthesizer)
        return;
    // The index is left on this article, so the next tap retries it.
    if (synthesizer->finishedUnavailable()) {
        if (m_bar)
            m_bar->playOrPauseButton()->setSelected(false);
        changeButtonStatus();
        setSpeaking(false);
        Q_EMIT speechUnavailable();
        return;
    }
    const int count = int(m_listData.size());
    if (m_readIndex + 1 == count && m_awaitingRest) {
        // Parked; restArrived calls this again with the same synthesizer once the list is whole.
        m_finishedAwaitingRest = synthesizer;
        return;
    }
    if (m_readIndex + 1 == count) {
        // At the end the marker goes back to row 0; the button is not touched here, so it stays
        // selected.
        m_readIndex = 0;
        setSpeaking(false);
        return;
    }
    ++m_readIndex;
    Q_EMIT changed();
    if (m_readIndex < count) {
        changeButtonStatus();
        playNow();
    } else {
        // Past the end (its last rows were removed while it read): nothing more to read.
        setSpeaking(false);
    }
}

void ReadLaterReader::configPlayingInfo()
{
    NowPlayingInfoCenter *center = NowPlayingInfoCenter::defaultCenter();
    if (!center)
        return;
    center->setNowPlayingInfo({});
    // An index left outside the list (its last rows removed) names nothing.
    if (const ArticlesPtr article = m_listData.value(m_readIndex))
        center->setNowPlayingInfo({{MPMediaItemPropertyTitle, article->title}});
}

void ReadLaterReader::remoteControlReceivedWithEvent(int subtype)
{
    switch (subtype) {
    case 100:
        playNow();
        break;
    case 101:
        pauseNow();
        break;
    case 104:
        clickNext();
        break;
    case 105:
        clickPrevious();
        break;
    default:
        break;
    }
}

void ReadLaterReader::stopSpeaking()
{
    if (m_speechSynthesizer)
        m_speechSynthesizer->stop();
}

void ReadLaterReader::rowRemoved(int index)
{
    // E.g. reading index 3 with row 1 removed becomes 2; removing the row being read, or one below
    // it, leaves the index unchanged.
    if (index < m_readIndex)
        --m_readIndex;
}

void ReadLaterReader::restArrived(const ArticlesList &whole)
{
    m_awaitingRest = false;
    m_listData = whole;
    if (m_buttonsFollowList)
        changeButtonStatus();
    // The parked pointer is cleared before the replay, and a synthesizer deleted meanwhile reads
    // as null, so nothing is replayed twice or for a dead object.
    if (SpeechSynthesizer *finished = std::exchange(m_finishedAwaitingRest, nullptr))
        speechSynthesizerDidFinish(finished);
}
