#pragma once

#include "platform/services/SpeechSynthesizer.h"
#include "store/Articles.h"
#include "store/Channels.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

// The process-wide player that reads the news of the channel on screen
// aloud, one article after the other. A complete stored article is spoken at
// once; any other is fetched first (command 1023), written back and then
// spoken. The visible channel list keeps its queue and channel current; a
// play/pause button is attached with setPlayItem(). The first tap in each app
// version earns points. Main thread only.
class HPNewsPlayer : public QObject
{
    Q_OBJECT
public:
    // A list's rows, shared with the list itself: rows the list appends later
    // are in the queue too.
    using NewsArray = std::shared_ptr<ArticlesList>;

    static constexpr const char *kFirstListenKey = "MRVTQ_DEFAULT_STORED_FIRSTLISTENNESLIST";
    static constexpr int kFirstListenScoreType = 51;
    static constexpr const char *kVoiceLanguage = "zh-TW";
    static constexpr double kSpeechRate = 0.05; // the phone's rate (see SpeechRate)

    static HPNewsPlayer *shareNewsPlayer();

    NewsArray newsArray() const { return m_newsArray; }
    // Keeps the queue; a non-empty one starts again from its first row and
    // enables the button, an empty or null one disables it. Speech goes on.
    void setNewsArray(const NewsArray &newsArray);

    const std::optional<Channels> &channel() const { return m_channel; }
    // Keeps the channel; another channel id than the last stops speech at once.
    void setChannel(const std::optional<Channels> &channel);

    QAbstractButton *playItem() const { return m_playItem; }
    // Keeps the button (selected while speaking) and makes click() its action.
    void setPlayItem(QAbstractButton *playItem);

    SpeechSynthesizer *speechSynthesizer() const { return m_speechSynthesizer; }
    qint64 currentIndex() const { return m_currentIndex; }
    // The button's selected state: speaking, or asked to speak.
    bool isSelected() const { return m_selected; }

    void deAbleToPlay();
    void ableToPlay();
    // The button's tap: pause when selected, else play; then firstPlay().
    void click();
    // Points of type 51, once per app version.
    void firstPlay();
    void play();
    void pause();
    // Stops a speaking or paused synthesizer and enables the button again.
    void stopPlayer();

    // The text to speak for row i, when available at once; a null text when
    // the row is outside the queue or has to be fetched (its arrival speaks).
    QString getContentTextWithIndex(qint64 index);
    void getNewsContentFromNetWorkWithArticlesIdWithArticles(const ArticlesPtr &article);
    void playWithText(const QString &text);
    // Stores each image of an article body in the image cache, in the background.
    static void downLoadPicWithArray(const QStringList &addresses);

    // The spoken text of an article body: tags and the entities &nbsp;,
    // &rdquo; and &ldquo; removed.
    static QString spokenText(const QString &html);

private:
    HPNewsPlayer();
    void speechSynthesizerDidFinishSpeechUtterance();
    void setSelected(bool selected);

    NewsArray m_newsArray;
    std::optional<Channels> m_channel;
    QPointer<QAbstractButton> m_playItem;
    QPointer<SpeechSynthesizer> m_speechSynthesizer;
    qint64 m_currentIndex = 0;
    qint64 m_lastChannelId = 0;
    bool m_selected = false;
};
