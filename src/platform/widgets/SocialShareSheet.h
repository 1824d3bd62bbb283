#pragma once

#include "platform/services/SocialClient.h"
#include "platform/widgets/SocialSheetParts.h"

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
class SocialShareSheet : public SocialSheet
{
    Q_OBJECT
public:
    using Answer = SocialSheet::Answer;

    // On host's window (the key window when null); answers false at once
    // when there is no window to show on.
    static SocialShareSheet *show(int platform, const ShareContent &content, Answer answer, QWidget *host = nullptr);
    // Makes the client show this sheet for every share.
    static void installOn(LocalSocialClient *client);

    void send() { finish(true); }
    void cancel() { finish(false); }

private:
    SocialShareSheet(int platform, const ShareContent &content, Answer answer);
    void build(Overlay *overlay) override;

    int m_platform;
    ShareContent m_content;
    QWidget *m_card = nullptr;
};
