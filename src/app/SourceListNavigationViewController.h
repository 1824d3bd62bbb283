#pragma once

#include "platform/widgets/NavigationController.h"
#include "store/Channels.h"
#include "store/Sources.h"

// A navigation stack that carries the source and the channel its screens
// list; the reading page hands both over by key ("sources", "channels")
// before its source-list segue.
class SourceListNavigationViewController : public NavigationController
{
    Q_OBJECT
    Q_PROPERTY(Sources sources READ sources WRITE setSources)
    Q_PROPERTY(Channels channels READ channels WRITE setChannels)
public:
    explicit SourceListNavigationViewController(QObject *parent = nullptr);

    Sources sources() const { return m_sources; }
    void setSources(const Sources &sources) { m_sources = sources; }
    Channels channels() const { return m_channels; }
    void setChannels(const Channels &channels) { m_channels = channels; }

private:
    Sources m_sources;
    Channels m_channels;
};
