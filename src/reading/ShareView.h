#pragma once

#include "platform/services/SocialClient.h"
#include "store/Articles.h"

#include <QWidget>

#include <functional>

class QLabel;
class ShareView;

class ShareDelegate
{
public:
    virtual ~ShareDelegate() = default;
    // The mail target: the delegate composes the mail itself.
    virtual void sendMail(ShareView *view) { Q_UNUSED(view); }
};

// The reading page's share panel: six targets (tags 100 to 105: WeChat
// friend, WeChat moments, microblog, QZone, QQ, mail), those whose client is
// missing hidden and the rest laid out in rows of three. A social target
// shares the stored article (or the page's record) through the social client;
// a success shows "分享成功", counts the share (1217) and earns points type 3;
// the end of every share posts "TQShareEndNSNotification" with the panel as
// its object, so that only the page that owns it closes its panel.
class ShareView : public QWidget
{
    Q_OBJECT
public:
    enum Tag { WeixinTag = 100, PengyouquanTag = 101, SinaWeiboTag = 102, QQZoneTag = 103, QQTag = 104, MailTag = 105 };
    static constexpr int kHeight = 160;

    // The panel as its nib has it: the heading and the six targets.
    static ShareView *fromNib(QWidget *parent = nullptr);

    void customInit();

    ShareDelegate *delegate() const { return m_delegate; }
    void setDelegate(ShareDelegate *delegate) { m_delegate = delegate; }
    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 id) { m_articlesId = id; }
    ArticlesPtr article() const { return m_article; }
    void setArticle(const ArticlesPtr &article) { m_article = article; }
    QLabel *topLabel() const { return m_topLabel; }
    // A target by tag.
    QWidget *target(int tag) const;

    void clickShare(QWidget *target);
    void clickWeixin();
    void clickWeixinPengyouquan();
    void clickSinaWeibo();
    void clickQQZone();
    void clickQQ();
    void clickMail();

    // The stored row, else the page's record (null when neither), on the main thread.
    void getArticlewith(std::function<void(const ArticlesPtr &)> block);
    // What a share to the platform posts for the article, by the panel's rules.
    static ShareContent contentFor(int platform, const Articles &article, qint64 articlesId);
    void shareSuccess();
    void shareEnd();
    void tap() {}

private:
    explicit ShareView(QWidget *parent);
    void shareTo(int platform);
    void handleResult(const ArticlesPtr &article, SocialClient::ShareState state, const QString &error, bool end);
    void applyColors();

    ShareDelegate *m_delegate = nullptr;
    qint64 m_articlesId = 0;
    ArticlesPtr m_article;
    QLabel *m_topLabel = nullptr;
};
