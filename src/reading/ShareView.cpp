/*
 * Builds a share panel of six tappable targets. Each target is a child widget tagged with its
 * number and holding an icon and a caption, and is found again later by that tag. customInit hides
 * targets whose client or mail support is absent, packs the visible ones into rows of three,
 * attaches taps and follows the theme. A social tap fetches the article, builds content with
 * contentFor and hands it to the social client. handleResult then turns each state report into
 * toasts, a count, points and the end notification. Mail goes to the delegate instead.
 */
#include "reading/ShareView.h"

#include "common/BSIntegralOperation.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/MailComposeViewController.h"
#include "platform/widgets/Window.h"
#include "reading/TQCountDataController.h"
#include "reading/detail/DetailHud.h"
#include "reading/detail/DetailStyle.h"
#include "store/ArticlesHelper.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>

#include <utility>

namespace {

constexpr int kRowTop = 30;
constexpr int kRowHeight = 60;
constexpr int kIconSize = 36;

// One share target: its tag, its container's object name, the theme image for its icon, and its
// caption. kTargets lists them in the order customInit packs them.
struct Target
{
    int tag;
    const char *name;
    const char *image;
    const char *caption;
};

const Target kTargets[] = {
    {ShareView::WeixinTag, "shareWeixin", "share_icon_wechat_nor", "微信好友"},
    {ShareView::PengyouquanTag, "sharePengyouquan", "share_icon_friends_nor", "朋友圈"},
    {ShareView::SinaWeiboTag, "shareSinaWeibo", "share_icon_weibo_nor", "新浪微博"},
    {ShareView::QQZoneTag, "shareQQZone", "share_icon_qzone_nor", "QQ空间"},
    {ShareView::QQTag, "shareQQ", "share_icon_qq_nor", "QQ"},
    {ShareView::MailTag, "shareMail", "share_icon_mail_nor", "邮件"},
};

QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

// Shows a detail toast in the key window. If gone is given, it runs after the toast disappears.
void showHUD(int type, const QString &title, double seconds, std::function<void()> gone = {})
{
    DetailHud::show(Window::keyWindow(), type, title, seconds, std::move(gone));
}

} // namespace

ShareView::ShareView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shareView"));
    setGeometry(0, 0, 320, kHeight);
    m_topLabel = Labels::make(this, "shareTopLabel", Labels::size(13), QStringLiteral("分享到"));
    m_topLabel->setGeometry(15, 6, 120, 20);
    // Every target starts at x 0 in the first row, so they overlap until customInit moves each
    // visible one into place.
    for (const Target &t : kTargets) {
        auto *view = new QWidget(this);
        view->setObjectName(QLatin1String(t.name));
        view->setProperty("tag", t.tag);
        view->setGeometry(0, kRowTop, 106, kRowHeight);
        auto *image = new ImageView(view);
        image->setObjectName(QStringLiteral("%1Image").arg(QLatin1String(t.name)));
        image->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        // Centres the 36-point icon in the 106-wide target: (106 - 36) / 2 = 35.
        image->setGeometry((106 - kIconSize) / 2, 4, kIconSize, kIconSize);
        auto *caption =
            Labels::make(view, "shareCaption", Labels::size(11).align(Qt::AlignCenter), QString::fromUtf8(t.caption));
        caption->setGeometry(0, 4 + kIconSize + 2, 106, 16);
    }
}

ShareView *ShareView::fromNib(QWidget *parent)
{
    return new ShareView(parent);
}

// Searches direct children by their "tag" property. The heading label has none, so it reads as 0
// and never matches 100 to 105. Returns null when no child carries the tag.
QWidget *ShareView::target(int tag) const
{
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->property("tag").toInt() == tag)
            return child;
    return nullptr;
}

void ShareView::customInit()
{
    const SocialClient *client = SocialClient::shared();
    target(WeixinTag)->setHidden(!client->isInstalled(SocialPlatform::WeChatFriend));
    target(PengyouquanTag)->setHidden(!client->isInstalled(SocialPlatform::WeChatMoments));
    // QZone and QQ both go through the QQ app.
    const bool qq = client->isInstalled(SocialPlatform::QQ);
    target(QQZoneTag)->setHidden(!qq);
    target(QQTag)->setHidden(!qq);
    target(MailTag)->setHidden(!MailComposeViewController::canSendMail());

    const int width = Window::mainScreenSize().width();
    setGeometry(x(), y(), width, height());
    // Each visible target gets a third of the screen width. i counts only visible targets, so
    // hidden ones leave no gap. For example, on a 375-wide screen the third is 125, and the fifth
    // visible target (i = 4) goes to column 1, row 1: x 125, y 30 + 60 = 90.
    const double third = width / 3.0;
    int i = 0;
    for (const Target &t : kTargets) {
        QWidget *view = target(t.tag);
        if (view->isHidden())
            continue;
        view->setGeometry(int((i % 3) * third), kRowTop + kRowHeight * (i / 3), int(third), kRowHeight);
        for (ImageView *image : view->findChildren<ImageView *>())
            image->move(int(width / 6.0 - image->width() / 2.0), image->y());
        for (QLabel *caption : view->findChildren<QLabel *>())
            caption->setGeometry(0, caption->y(), int(third), caption->height());
        ++i;
    }
    // Every direct child gets a tap, the heading included. The heading's tap reaches clickShare
    // with tag 0 and falls to the default case.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        new TapGestureRecognizer(child, [this, child](GestureRecognizer *) { clickShare(child); });
    DetailStyle::followTheme(this, [this] { applyColors(); });
    // The panel's own tap calls tap, which does nothing.
    new TapGestureRecognizer(this, [this](GestureRecognizer *) { tap(); });
}

// Runs on each theme change and sets icons and caption colours for all six targets, hidden ones
// too.
void ShareView::applyColors()
{
    DetailStyle::setBackground(this, BSThemeManager::getColorWithColorUse(NewsContent_share_pop_bg));
    const QColor text = BSThemeManager::getColorWithColorUse(NewsContent_pop_contents_textColor);
    DetailStyle::setTextColor(m_topLabel, BSThemeManager::getColorWithColorUse(NewsContent_pop_title_textColor));
    for (const Target &t : kTargets) {
        QWidget *view = target(t.tag);
        view->findChild<ImageView *>()->setImage(
            BSThemeManager::themeImageNamed(QString::fromLatin1(t.image)).toImage());
        DetailStyle::setTextColor(view->findChild<QLabel *>(), text);
    }
}

void ShareView::clickShare(QWidget *target)
{
    // A null target reads as tag 0 and, like any unknown tag, does nothing.
    switch (target ? target->property("tag").toInt() : 0) {
    case WeixinTag:
        clickWeixin();
        break;
    case PengyouquanTag:
        clickWeixinPengyouquan();
        break;
    case SinaWeiboTag:
        clickSinaWeibo();
        break;
    case QQZoneTag:
        clickQQZone();
        break;
    case QQTag:
        clickQQ();
        break;
    case MailTag:
        clickMail();
        break;
    default:
        break;
    }
}

void ShareView::clickWeixin()
{
    shareTo(SocialPlatform::WeChatFriend);
}

void ShareView::clickWeixinPengyouquan()
{
    shareTo(SocialPlatform::WeChatMoments);
}

void ShareView::clickSinaWeibo()
{
    shareTo(SocialPlatform::Microblog);
}

void ShareView::clickQQZone()
{
    shareTo(SocialPlatform::QZone);
}

void ShareView::clickQQ()
{
    shareTo(SocialPlatform::QQ);
}

void ShareView::clickMail()
{
    if (m_delegate)
        m_delegate->sendMail(this);
}

void ShareView::getArticlewith(std::function<void(const ArticlesPtr &)> block)
{
    // The panel is the context of the lookup. A null stored row falls back to m_article, which may
    // itself be null.
    ArticlesHelper().findArticlesById(m_articlesId, this, [this, block = std::move(block)](const ArticlesPtr &stored) {
        block(stored ? stored : m_article);
    });
}

// The link is "<host>/newss/<id>.jhtml". The text is the summary unless it has fewer than two
// characters, so a summary of "a" becomes "来自澜屿晨报". An empty title becomes "标题".
ShareContent ShareView::contentFor(int platform, const Articles &article, qint64 articlesId)
{
    const QString host = Settings::shared().dataBaseAddress();
    const QString link = QStringLiteral("%1/newss/%2.jhtml").arg(host).arg(articlesId);
    const QString text = article.summary.size() >= 2 ? article.summary : QStringLiteral("来自澜屿晨报");
    const QString title = orDefault(article.title, QStringLiteral("标题"));

    ShareContent content;
    // Uses the article's remote small image when it has one, and the bundled "shareDefault" image
    // otherwise.
    if (!article.smallImage.isEmpty())
        content.imageUrl = QUrl(article.smallImage);
    else
        content.image = Images::imageNamed(QStringLiteral("shareDefault"));
    content.defaultContent = QStringLiteral("澜屿晨报");
    content.mediaType = 2;
    content.content = text;
    content.title = title;
    content.url = link;
    // Every target describes the article by its summary: WeChat friends get
    // it too, not a test word in its place.
    content.description = article.summary;
    switch (platform) {
    // The microblog gets the title and link as its text, a fixed title, and no separate url.
    case SocialPlatform::Microblog:
        content.content = QStringLiteral("%1\n%2\n").arg(article.title, link);
        content.title = QStringLiteral("标题");
        content.url.clear();
        break;
    case SocialPlatform::QZone:
        // QZone's text names the page under "/news/"; its link is the others'.
        content.content = QStringLiteral("%1/news/%2.jhtml").arg(host).arg(articlesId);
        break;
    default:
        break;
    }
    return content;
}

void ShareView::shareTo(int platform)
{
    getArticlewith([this, platform](const ArticlesPtr &article) {
        // Neither the stored row nor m_article exists, so the failure toast shows and nothing is
        // shared.
        if (!article) {
            showHUD(MRVTQCustomHUD::Failure, QStringLiteral("分享失败,请重试"), 1);
            return;
        }
        SocialClient::shared()->share(platform, contentFor(platform, *article, m_articlesId), this,
                                      [this, article](SocialClient::ShareState state, const QString &error, bool end) {
                                          handleResult(article, state, error, end);
                                      });
    });
}

void ShareView::handleResult(const ArticlesPtr &article, SocialClient::ShareState state, const QString &error, bool end)
{
    // The checks are independent. A success counts only once end is reported, a Begin state is an
    // error only when it carries text, and end posts the end notification whatever the state.
    if (state == SocialClient::ShareState::Success && end) {
        shareSuccess();
        TQCountDataController::share()->countArticle(article, TQCountDataController::Shared);
    }
    if (state == SocialClient::ShareState::Begin && !error.isEmpty())
        showHUD(MRVTQCustomHUD::Failure, error, 1);
    if (state == SocialClient::ShareState::Fail)
        showHUD(MRVTQCustomHUD::Failure, QStringLiteral("分享失败,请重试"), 1);
    if (end)
        shareEnd();
}

void ShareView::shareSuccess()
{
    // The points callback captures the id by value rather than the panel, so it reads nothing from
    // the panel when it runs after the toast.
    const qint64 id = m_articlesId;
    showHUD(MRVTQCustomHUD::Success, QStringLiteral("分享成功"), 1,
            [id] { BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(3, id); });
}

void ShareView::shareEnd()
{
    NotificationCenter::defaultCenter().post(kShareEndNotification, this);
}
