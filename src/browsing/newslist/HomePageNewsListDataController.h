#pragma once

#include "net/TessioBaseDataController.h"
#include "platform/widgets/WeakDelegate.h"
#include "store/Advertisement.h"
#include "store/Articles.h"
#include "store/Channels.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

// What a channel news list hears from its data controller.
class HomePageNewsListDataCtlProtocol
{
public:
    virtual ~HomePageNewsListDataCtlProtocol() = default;

    // One page: its articles in the order received (empty on failure and on an
    // empty page), the page asked for, false only when the server call failed,
    // type 1 from the server and 0 from the store, and the channel asked for.
    virtual void getArtilcels(const ArticlesList &articles, int page, bool successed, int type,
                              const Channels &channel) = 0;
    // The channel's adverts, possibly none.
    virtual void getAdverts(const QList<Advertisement> &adverts) = 0;
    // Asks the list to start a refresh; the data controller never sends it.
    virtual void doHeaderRefresh() = 0;
};

// One channel's news pages and adverts, from the server (commands 1021 and
// 1027, stored before they are handed on) or from the store. Every outcome
// goes to the delegate; each request carries its own channel and page, so
// several may be in flight at once.
class HomePageNewsListDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit HomePageNewsListDataController(QObject *parent = nullptr);

    HomePageNewsListDataCtlProtocol *delegate() const { return m_delegate.get(); }
    void setDelegate(HomePageNewsListDataCtlProtocol *delegate) { m_delegate.set(delegate); }

    // From the server (lastPublish unused) or from the store (the articles
    // published before lastPublish).
    void getNewsWithChannel(const Channels &channel, int page, const QDateTime &lastPublish, bool fromServer);
    void getArtilcelListWithChannelFromNetwork(const Channels &channel, int page);
    void getArticleListWithChannelFromDb(const Channels &channel, int page, const QDateTime &lastPublish, int pageSize);
    // The outcome of a 1021 reply (result and error as the request block
    // gets them), handed to the delegate.
    void newsPageReplied(const Channels &channel, int page, const QJsonValue &result, const QString &error);
    // From the store the delegate hears before this returns.
    void getNewsListAdvertsWithChannel(const Channels &channel, bool fromServer);

    // The record of one element of a 1027 "imageList".
    static Advertisement advertisementFromItem(const QJsonObject &item, int channelId);

private:
    WeakDelegate<HomePageNewsListDataCtlProtocol> m_delegate;
};
