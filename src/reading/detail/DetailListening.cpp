#include "reading/detail/DetailListening.h"

#include "platform/core/Settings.h"
#include "platform/services/SpeechSynthesizer.h"
#include "reading/DetailViewController.h"
#include "reading/detail/DetailPoints.h"

#include <QLabel>
#include <QPushButton>

DetailListening::DetailListening(DetailViewController *page)
    : QObject(page)
    , m_page(page)
    , m_speechSynthesizer(SpeechSynthesizer::create(this))
{
    connect(m_speechSynthesizer, &SpeechSynthesizer::finished, this, &DetailListening::didFinish);
    connect(page->speakButton(), &QPushButton::clicked, this, &DetailListening::play);
    connect(page, &DetailViewController::disappearing, this, &DetailListening::silence);
}

DetailListening::~DetailListening()
{
    m_speechSynthesizer->stop();
}

double DetailListening::speechRate(const QString &systemVersion)
{
    return QString::compare(systemVersion, QStringLiteral("8.0")) < 0 ? 0.15 : 0.05;
}

double DetailListening::synthesizerRate(double speechRate)
{
    return speechRate >= 0.1 ? speechRate * 3 : speechRate * 9;
}

void DetailListening::play()
{
    if (m_speaking) {
        if (m_speechSynthesizer->isSpeaking()) {
            m_speechSynthesizer->pause();
            m_page->speakLabel()->setText(QStringLiteral("收听"));
        }
    } else if (m_speechSynthesizer->isPaused()) {
        m_speechSynthesizer->continueSpeaking();
        m_page->speakLabel()->setText(QStringLiteral("暂停"));
    } else {
        const double rate = speechRate(Settings::shared().string(Settings::SystemVersion));
        m_speechSynthesizer->speak(m_page->text(), QStringLiteral("zh-TW"), synthesizerRate(rate));
        m_page->speakLabel()->setText(QStringLiteral("暂停"));
        DetailPoints::award(m_page, 7, m_page->outArticles()->articleId);
    }
    m_speaking = !m_speaking;
}

void DetailListening::stop()
{
    if (m_speechSynthesizer->isSpeaking())
        m_speechSynthesizer->pause();
}

void DetailListening::didFinish()
{
    m_speaking = false;
    m_page->speakLabel()->setText(QStringLiteral("收听"));
}

void DetailListening::silence()
{
    if (!m_speechSynthesizer->isSpeaking() && !m_speechSynthesizer->isPaused())
        return;
    m_speechSynthesizer->stop();
    m_speaking = false;
    m_page->speakLabel()->setText(QStringLiteral("收听"));
}
