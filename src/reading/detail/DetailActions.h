#pragma once

#include "store/Sources.h"

#include <QObject>

class DetailViewController;
class ImageView;
class PopoverMoreView;

// The reading page's actions on its article: praise or tread (once, one or
// the other), collect, read later and like, and the source links.
//
// A mark the store refuses leaves the control and the page's record as they
// were (a collect also says "收藏失败"), so that what the page shows is what
// the store holds.
class DetailActions : public QObject
{
    Q_OBJECT
public:
    explicit DetailActions(DetailViewController *page);

    void tapPraise();
    void tapTread();
    // The praise (type 0) or tread (type 1) command's answer.
    void updateUserActionWithType(qint64 type, bool success);

    // The collect button.
    void clickLike();
    // The "more" panel's read-later item (its `iscollect`).
    void changeCollect(PopoverMoreView *panel);
    // The "more" panel's like state (its `isreadlater`).
    void changeReadLater(PopoverMoreView *panel);
    // The like icon.
    void clickWebLike();
    ImageView *webLikeButton() const { return m_webLikeButton; }

    // The source's channel list, when the opener allows it and the article
    // and channel name one.
    void clickSource();
    Sources sources() const { return m_sources; }
    // The article's page at its address, in its own stack.
    void clickOriginal();
    // The page at the article's `originalUrl`, in the in-app web page.
    void clickOriginalUrl();
    void goBack();

private:
    void vote(qint64 type);
    void setTouchable(bool on);
    void prepareAndPresent(const QString &sceneId);

    DetailViewController *m_page;
    ImageView *m_webLikeButton = nullptr;
    Sources m_sources;
    bool m_busy = false;
};
