#include "reading/detail/DetailListening.h"

#include "common/SpeechRate.h"
#include "common/SpeechUnavailable.h"
#include "platform/services/SpeechSynthesizer.h"
#include "reading/DetailViewController.h"
#include "reading/detail/DetailPoints.h"
#include "reading/detail/DetailVideoCache.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

constexpr qint64 kListenScoreType = 7;

} // namespace

DetailListening::DetailListening(DetailViewController *page)
    : QObject(page)
    , m_page(page)
    , m_speechSynthesizer(SpeechSynthesizer::create(this))
{
    connect(m_speechSynthesizer, &SpeechSynthesizer::finished, this, &DetailListening::didFinish);
    connect(m_speechSynthesizer, &SpeechSynthesizer::started, this, &DetailListening::didStart);
    connect(page->speakButton(), &QPushButton::clicked, this, &DetailListening::play);
    connect(page, &DetailViewController::disappearing, this, &DetailListening::silence);
}

DetailListening::~DetailListening()
{
    m_speechSynthesizer->stop();
}

void DetailListening::play()
{
    // On a video article the control doubles as the video's download
    // control: a tap there downloads or stops, and reads nothing aloud.
    if (m_page->videoCache() && m_page->videoCache()->isArmed())
        return;
    if (m_speaking) {
        if (m_speechSynthesizer->isSpeaking()) {
            m_speechSynthesizer->pause();
            m_page->speakLabel()->setText(QStringLiteral("收听"));
        }
    } else if (m_speechSynthesizer->isPaused()) {
        m_speechSynthesizer->continueSpeaking();
        m_page->speakLabel()->setText(QStringLiteral("暂停"));
    } else {
        // A press may read nothing (no speech service, no engine): its points
        // wait until speech has begun, so that none come for silence, and no
        // points toast takes the failure HUD away.
        m_awardAtStart = true;
        m_speechSynthesizer->speak(m_page->text(), QStringLiteral("zh-TW"), SpeechRate::current());
        m_page->speakLabel()->setText(QStringLiteral("暂停"));
    }
    m_speaking = !m_speaking;
}

void DetailListening::stop()
{
    if (m_speechSynthesizer->isSpeaking())
        m_speechSynthesizer->pause();
}

void DetailListening::didStart()
{
    if (std::exchange(m_awardAtStart, false))
        DetailPoints::award(m_page, kListenScoreType, m_page->outArticles()->articleId);
}

void DetailListening::didFinish()
{
    m_awardAtStart = false;
    m_speaking = false;
    m_page->speakLabel()->setText(QStringLiteral("收听"));
    // Nothing was read: the reader must not take it for the article's end.
    if (m_speechSynthesizer->finishedUnavailable())
        SpeechUnavailable::showHUD(m_page);
}

void DetailListening::silence()
{
    if (!m_speechSynthesizer->isSpeaking() && !m_speechSynthesizer->isPaused())
        return;
    m_awardAtStart = false;
    m_speechSynthesizer->stop();
    m_speaking = false;
    m_page->speakLabel()->setText(QStringLiteral("收听"));
}
