/*
 * Reads a shared queue of articles aloud through a SpeechSynthesizer and mirrors the state on one
 * checkable button. A tap goes to click(), which flips m_selected and calls play() or pause().
 * play() resumes a paused synthesizer, or asks getContentTextWithIndex for the current row's text.
 * A complete row is spoken at once; any other is fetched, and the reply writes it back and speaks
 * it. Each finished utterance moves on to the next row. m_selected, not the button's own checked
 * state, decides what a tap does.
 */
#include "common/HPNewsPlayer.h"

#include "common/BSIntegralOperation.h"
#include "common/SpeechRate.h"
#include "net/ArticleReplies.h"
#include "net/CheckVersionHelper.h"
#include "net/TessioBaseDataController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileWriter.h"
#include "platform/services/HttpClient.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/widgets/Images.h"
#include "store/ArticlesHelper.h"
#include "store/ImageCacheHelper.h"
#include "util/Digest.h"
#include "util/HtmlParser.h"
#include "util/TQDocumentManager.h"

#include <QAbstractButton>
#include <QDir>
#include <QIcon>
#include <QJsonArray>

namespace {

// A row counts as ready to speak only when its body, title, source name and publish time are all
// set. Any one missing sends getContentTextWithIndex to the network.
bool isComplete(const Articles &a)
{
    return !a.html.isEmpty() && !a.title.isEmpty() && !a.sourceName.isEmpty() && !a.publish.isNull();
}

// The button's images: the selected one shows while it is checked.
void setButtonImages(QAbstractButton *button, const QString &normal, const QString &selected = {})
{
    // The Off pixmap shows while the button is unchecked and the On one while it is checked.
    // Without a selected name, the normal image shows in both states.
    QIcon icon;
    icon.addPixmap(Images::named(normal), QIcon::Normal, QIcon::Off);
    if (!selected.isEmpty())
        icon.addPixmap(Images::named(selected), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
}

} // namespace

HPNewsPlayer *HPNewsPlayer::shareNewsPlayer()
{
    // Created once, on first use; it lives for the process.
    static HPNewsPlayer *const player = new HPNewsPlayer;
    return player;
}

HPNewsPlayer::HPNewsPlayer() = default;

// The player holds the same pointer as the list, so the queue's size is read fresh at each step.
void HPNewsPlayer::setNewsArray(const NewsArray &newsArray)
{
    m_newsArray = newsArray;
    if (m_newsArray && !m_newsArray->isEmpty()) {
        // Restarting at row 0 leaves any current speech running, but the button ends up
        // unselected. A later tap then finds no paused synthesizer, so play() speaks row 0 from
        // the start.
        m_currentIndex = 0;
        ableToPlay();
    } else {
        deAbleToPlay();
    }
}

void HPNewsPlayer::setChannel(const std::optional<Channels> &channel)
{
    m_channel = channel;
    // A missing channel counts as id 0, and m_lastChannelId starts at 0. So only a change to a
    // different id stops speech.
    const qint32 id = channel ? qint32(channel->id) : 0;
    if (id != qint32(m_lastChannelId) && m_speechSynthesizer)
        m_speechSynthesizer->stop();
    m_lastChannelId = id;
}

void HPNewsPlayer::setPlayItem(QAbstractButton *playItem)
{
    // Drops every connection from the old button to this player, so a replaced button's clicks no
    // longer reach click().
    if (m_playItem)
        disconnect(m_playItem, nullptr, this, nullptr);
    m_playItem = playItem;
    if (m_playItem) {
        // Checkable, so that the checked state can show the selected (On) pixmap set by
        // ableToPlay.
        m_playItem->setCheckable(true);
        m_playItem->setChecked(m_selected);
        connect(m_playItem, &QAbstractButton::clicked, this, &HPNewsPlayer::click);
    }
}

void HPNewsPlayer::setSelected(bool selected)
{
    // The selected look is the checked state. The button toggles itself
    // before its click arrives, so the player keeps the state and sets it.
    m_selected = selected;
    if (m_playItem)
        m_playItem->setChecked(selected);
}

void HPNewsPlayer::deAbleToPlay()
{
    setSelected(false);
    if (!m_playItem)
        return;
    // The button ignores the mouse while disabled, so no click() can run with an empty queue.
    // ableToPlay clears the flag again.
    m_playItem->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setButtonImages(m_playItem, QStringLiteral("HomePage_nav_btn_play_pre"));
}

void HPNewsPlayer::ableToPlay()
{
    setSelected(false);
    if (!m_playItem)
        return;
    m_playItem->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setButtonImages(m_playItem, QStringLiteral("HomePage_nav_btn_play_nor"),
                    QStringLiteral("HomePage_nav_btn_pause_pre"));
}

// By the time clicked arrives the button has already toggled itself, so m_selected decides, and
// setSelected puts the checked state back in line.
void HPNewsPlayer::click()
{
    if (m_selected) {
        setSelected(false);
        pause();
    } else {
        // Selected before play(), so playWithText finds m_selected already set.
        setSelected(true);
        play();
    }
    // Runs on every tap; the once-per-version guard lives in takeOncePerVersion.
    firstPlay();
}

void HPNewsPlayer::firstPlay()
{
    if (CheckVersionHelper::takeOncePerVersion(QLatin1String(kFirstListenKey)))
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(kFirstListenScoreType, 0);
}

void HPNewsPlayer::play()
{
    // Only a paused synthesizer resumes. A speaking one falls through and is replaced by a fresh
    // reading of the current row.
    if (m_speechSynthesizer && m_speechSynthesizer->isPaused()) {
        m_speechSynthesizer->continueSpeaking();
        return;
    }
    // A null text means the row is out of range or is being fetched. In the second case the
    // fetch's reply speaks it.
    const QString text = getContentTextWithIndex(m_currentIndex);
    if (!text.isNull())
        playWithText(text);
}

void HPNewsPlayer::pause()
{
    // The synthesizer is kept, so that play() can continue where it stopped.
    if (m_speechSynthesizer && m_speechSynthesizer->isSpeaking())
        m_speechSynthesizer->pause();
    setSelected(false);
}

void HPNewsPlayer::stopPlayer()
{
    // An idle synthesizer, or none at all, leaves the button as it is.
    if (m_speechSynthesizer && (m_speechSynthesizer->isSpeaking() || m_speechSynthesizer->isPaused())) {
        m_speechSynthesizer->stop();
        ableToPlay();
    }
}

QString HPNewsPlayer::spokenText(const QString &html)
{
    QString text = HtmlParser::filterHtmlTag(html);
    for (const char *entity : {"&nbsp;", "&rdquo;", "&ldquo;"})
        text.remove(QLatin1String(entity));
    return text;
}

QString HPNewsPlayer::getContentTextWithIndex(qint64 index)
{
    // Out-of-range indexes return before m_currentIndex changes, so the current row stays where it
    // was.
    if (!m_newsArray || index < 0 || index >= m_newsArray->size())
        return {};
    // Set even when the row must be fetched. When that reading finishes, the queue goes on from
    // this row.
    m_currentIndex = index;
    const ArticlesPtr article = m_newsArray->at(index);
    if (article && isComplete(*article))
        return spokenText(article->html);
    // A null row yields a null text and no fetch, so nothing is spoken and the chain of rows stops
    // here.
    if (article)
        getNewsContentFromNetWorkWithArticlesIdWithArticles(article);
    return {};
}

void HPNewsPlayer::getNewsContentFromNetWorkWithArticlesIdWithArticles(const ArticlesPtr &article)
{
    // The article id goes as a decimal string and the channel id as a number.
    QJsonObject body{{QStringLiteral("articleId"), QString::number(article->id)}};
    if (m_channel)
        body.insert(QStringLiteral("channel"), m_channel->id);
    // The controller is parented to the player; the callback deletes it once the answer is in.
    auto *controller = new TessioBaseDataController(this);
    QPointer<HPNewsPlayer> self(this);
    controller->sendHttpRequestWithMsgCode(
        1023, QJsonObject{{QStringLiteral("body"), body}},
        [self, controller = QPointer<TessioBaseDataController>(controller), article](const QJsonValue &result,
                                                                                     const QString &error) {
            // The controller goes with the player; the answer can come after both.
            if (controller)
                controller->deleteLater();
            // A non-null error or a missing player ends the request quietly. An empty detail list
            // below does the same.
            if (!self || !error.isNull())
                return;
            const QJsonArray items = result.toObject().value(QLatin1String("articleDetailList")).toArray();
            if (items.isEmpty())
                return;
            // Only the first detail item is used. Its images are queued for the cache before the
            // row is updated.
            const ArticlesPtr body = ArticleReplies::detailItem(items.first().toObject());
            downLoadPicWithArray(HtmlParser::parserImgSrc(body->html));
            article->summary = body->summary;
            article->title = body->title;
            article->html = body->html;
            // The player keeps the body's address as the row's address; an
            // empty one leaves the stored address as it is.
            article->url = body->originalUrl.isEmpty() ? QString() : body->originalUrl;
            article->sourceName = body->sourceName;
            article->source = body->source;
            // Stored back so that a later visit can find the row complete without another fetch,
            // provided its publish time is set.
            ArticlesHelper().updateArticles(article, Store::noOwner);
            // Unlike isComplete, this check does not look at the publish time.
            if (!article->html.isEmpty() && !article->title.isEmpty() && !article->sourceName.isEmpty())
                self->playWithText(spokenText(article->html));
        });
}

void HPNewsPlayer::playWithText(const QString &text)
{
    if (text.isNull())
        return;
    // Each text gets a new synthesizer. The old one is stopped and deleted later, so its own
    // signals may still arrive.
    if (m_speechSynthesizer) {
        m_speechSynthesizer->stop();
        m_speechSynthesizer->deleteLater();
    }
    m_speechSynthesizer = SpeechSynthesizer::create(this);
    // The captured synthesizer is compared with the current one, so a finished signal from a
    // replaced synthesizer does not advance the queue.
    connect(m_speechSynthesizer, &SpeechSynthesizer::finished, this, [this, synthesizer = m_speechSynthesizer] {
        if (synthesizer == m_speechSynthesizer)
            speechSynthesizerDidFinishSpeechUtterance();
    });
    // The rate is SpeechRate::onSynthesizer(0.05) = 0.45.
    m_speechSynthesizer->speak(text, QLatin1String(kVoiceLanguage), SpeechRate::onSynthesizer(kSpeechRate));
    if (!m_selected)
        setSelected(true);
}

void HPNewsPlayer::speechSynthesizerDidFinishSpeechUtterance()
{
    const qint64 count = m_newsArray ? m_newsArray->size() : 0;
    // With 3 rows and current index 2: 2 + 1 >= 3, so the index goes back to 0 and nothing more is
    // spoken. A null queue gives a count of 0 and ends here at once.
    if (m_currentIndex + 1 >= count) {
        setSelected(true);
        m_currentIndex = 0;
        return;
    }
    // getContentTextWithIndex moves m_currentIndex. A row that must be fetched carries on from its
    // reply.
    const QString text = getContentTextWithIndex(m_currentIndex + 1);
    if (!text.isNull())
        playWithText(text);
}

void HPNewsPlayer::downLoadPicWithArray(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        // Each address runs as its own background task, so the synchronous download blocks no
        // other image and not the main thread.
        Dispatch::global([address] {
            const QUrl url(address);
            // Only web addresses: a body must not copy local files into the cache.
            if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
                return;
            const HttpReply reply = HttpClient::getSynchronously(url);
            if (reply.hasTransportError() || !reply.isSuccessStatus() || reply.body.isEmpty())
                return;
            const QString folder = TQDocumentManager::ownImageCachePath();
            // The file is named by the address's MD5, so the same address always maps to the same
            // file, which replace overwrites.
            const QString name = createMD5ByString(address);
            if (!FileWriter::replace(QDir(folder).filePath(name), reply.body))
                return;
            // The cache row is added only after the file was written.
            ImageCacheHelper().addImageCache(
                {{QStringLiteral("filename"), name}, {QStringLiteral("requestkey"), address}});
        });
    }
}
