#pragma once

#include "ui/base/TessioBaseViewController.h"

#include <functional>

// The common base of the side menu and the home screen. The two blocks are
// kept for screens that want them; the container does not call them.
class TQSideMenuBaseViewController : public TessioBaseViewController
{
    Q_OBJECT
public:
    using Block = std::function<void()>;
    using TessioBaseViewController::TessioBaseViewController;

    Block showCenterBlock() const { return m_showCenterBlock; }
    void setShowCenterBlock(Block block) { m_showCenterBlock = std::move(block); }
    Block showLeftBlock() const { return m_showLeftBlock; }
    void setShowLeftBlock(Block block) { m_showLeftBlock = std::move(block); }

private:
    Block m_showCenterBlock;
    Block m_showLeftBlock;
};
