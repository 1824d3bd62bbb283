#pragma once

#include "platform/services/SocialClient.h"
#include "platform/widgets/SocialSheetParts.h"

#include <functional>

class QWidget;

// The local social client's login screen: the platform's name and the
// account a login would authorise (portrait, nickname, uid) on a card over
// the dimmed window, with "授权" and "取消". The answer goes out once:
// authorised, cancelled, or cancelled when the window goes first.
//
// Made by show() and deletes itself once answered.
class SocialLoginSheet : public SocialSheet
{
    Q_OBJECT
public:
    using Answer = SocialSheet::Answer;

    // On host's window (the key window when null); answers false at once
    // when there is no window to show on.
    static SocialLoginSheet *show(int platform, const SocialUser &user, Answer answer, QWidget *host = nullptr);
    // Makes the client show this sheet for every login.
    static void installOn(LocalSocialClient *client);

    void authorise() { finish(true); }
    void cancel() { finish(false); }

private:
    SocialLoginSheet(int platform, const SocialUser &user, Answer answer);
    void build(Overlay *overlay) override;

    int m_platform;
    SocialUser m_user;
    QWidget *m_card = nullptr;
};
