#pragma once

#include "platform/services/SocialClient.h"
#include "platform/widgets/Overlay.h"

#include <functional>

class ImageView;
class QLabel;
class QPushButton;

// The local social client's screen: what a share to a platform would post
// (its text, picture, title and link) on a card over the dimmed window, with
// "发送" and "取消". The answer goes out once: sent, cancelled, or cancelled
// when the window goes before the reader answered.
//
// Made by show() and deletes itself once answered.
class SocialShareSheet : public OverlayPresentation
{
    Q_OBJECT
public:
    using Answer = std::function<void(bool sent)>;

    // On host's window (the key window when null); answers false at once
    // when there is no window to show on.
    static SocialShareSheet *show(int platform, const ShareContent &content, Answer answer, QWidget *host = nullptr);
    // Makes the client show this sheet for every share.
    static void installOn(LocalSocialClient *client);

    ~SocialShareSheet() override;

    void send() { finish(true); }
    void cancel() { finish(false); }

private:
    SocialShareSheet(int platform, const ShareContent &content, Answer answer);
    void build(Overlay *overlay);
    void finish(bool sent);

    int m_platform;
    ShareContent m_content;
    Answer m_answer;
    QWidget *m_card = nullptr;
};
