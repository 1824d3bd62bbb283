#include "personal/feedback/FeedbackViewController.h"

#include "net/TessioBaseDataController.h"
#include "personal/feedback/FeedbackLimit.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QJsonObject>
#include <QPushButton>

LANYU_REGISTER_SCENE(FeedbackViewController)

namespace {

constexpr int kSide = 10;
constexpr int kTextTop = 64 + 12;
constexpr int kTextHeight = 200;
constexpr int kButtonHeight = 40;
constexpr int kFontSize = 15;

const QString kHint = QStringLiteral("关注澜屿晨报公众号：mr-vtq，在公众号或者此处输入您对我们的意见和建议"
                                     "（若在此处反馈请留下您的手机号或邮箱）,我们会给您快速回复！");

QString css(const QString &colourUse)
{
    return BSThemeManager::getColorWithColorUse(colourUse).name(QColor::HexArgb);
}

} // namespace

FeedbackViewController::FeedbackViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

void FeedbackViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("用户反馈"));
    buildScene();
    applyColours();
}

void FeedbackViewController::buildScene()
{
    QWidget *root = view();
    const int width = Window::mainScreenSize().width();

    m_backGroundView = new QWidget(root);
    m_backGroundView->setObjectName(QStringLiteral("backGroundView"));
    m_backGroundView->setAttribute(Qt::WA_StyledBackground);
    m_backGroundView->setGeometry(kSide, kTextTop, width - 2 * kSide, kTextHeight);

    m_customText = new TextView(m_backGroundView);
    m_customText->setObjectName(QStringLiteral("customText"));
    m_customText->setGeometry(m_backGroundView->rect());
    QFont font = m_customText->font();
    font.setPixelSize(kFontSize);
    m_customText->setFont(font);
    m_customText->viewport()->setAutoFillBackground(false);
    m_customText->setStyleSheet(QStringLiteral("background: transparent;"));

    // Over the text, at the text's own start; taps go through to the text view.
    auto *hint = new Label(kHint, m_customText);
    hint->setObjectName(QStringLiteral("placeHolderLabel"));
    hint->setGeometry(5, 4, width - 30, 60);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(kFontSize);
    hint->setFont(hintFont);
    // 60 points hold the three lines of a narrower font; ours needs a little
    // more, and a cut line would read as a fault.
    hint->resize(hint->width(), qMax(60, hint->heightForWidth(hint->width())));
    m_placeHolderLabel = hint;

    new FeedbackTextGuard(m_customText, m_placeHolderLabel);

    m_sendButton = new QPushButton(QStringLiteral("发送"), root);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_sendButton->setGeometry(kSide, kTextTop + kTextHeight + 20, width - 2 * kSide, kButtonHeight);
    connect(m_sendButton, &QPushButton::clicked, this, &FeedbackViewController::clickSendButton);
}

void FeedbackViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    applyColours();
}

void FeedbackViewController::applyColours()
{
    if (!m_customText)
        return; // the base re-skins while loading, before the scene exists
    m_customText->setTextColor(
        BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_advice_word_textColor_nor")));
    m_backGroundView->setStyleSheet(
        QStringLiteral("background: %1;").arg(css(QStringLiteral("BoardSide_advice_content_bg"))));
    const QString title = css(QStringLiteral("BoardSide_advice_send_textColor_nor"));
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: %2px;"
                                               " background: transparent; color: %3; font-size: 16px; }"
                                               " QPushButton:pressed { color: %3; }")
                                    .arg(css(QStringLiteral("BoardSide_advice_send_btn_outline")))
                                    .arg(m_sendButton->height() / 2)
                                    .arg(title));
    // After the style sheets: restyling the hint's parents gives it back the
    // palette it had when they were first styled.
    Labels::setTextColour(m_placeHolderLabel,
                          BSThemeManager::getColorWithColorUse(BoardSide_advice_placeholder_textColor));
}

void FeedbackViewController::clickSendButton()
{
    sendFeedback();
}

void FeedbackViewController::sendFeedback()
{
    const QString text = m_customText->text();
    if (text.isEmpty()) {
        showHUDWith(MRVTQCustomHUD::Notice, QStringLiteral("请输入要反馈的内容"), 2);
        return;
    }
    QPointer<FeedbackViewController> self = this;
    TessioBaseDataController().sendHttpRequestWithMsgCode(
        kMsgCode, {{QStringLiteral("body"), QJsonObject{{QStringLiteral("comment"), text}}}},
        [self](const QJsonValue &result, const QString &error) {
            // The outcome shows in the key window even when the reader has left
            // meanwhile. A reply with neither result nor error (an empty answer,
            // a refusal without a text) is no proof the server kept the text.
            if (!error.isNull() || result.isUndefined()) {
                showHUDWith(MRVTQCustomHUD::Failure, QStringLiteral("反馈失败"), 1);
                return;
            }
            showHUDWith(MRVTQCustomHUD::Success, QStringLiteral("反馈成功"), 2);
            // Only while it is still the top screen: a second send's answer
            // must not pop the screen below it.
            NavigationController *nav = self ? self->navigationController() : nullptr;
            if (nav && nav->topViewController() == self)
                nav->popViewController(true);
        });
}

void FeedbackViewController::showHUDWith(int type, const QString &title, double afterTime)
{
    MRVTQCustomHUD::showWithTitle(title, afterTime, type);
}
