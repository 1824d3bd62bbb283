#pragma once

class ViewController;

// What screens outside the home tree may ask of its side-menu container and
// of the side menu, without knowing either class: after a login, the
// settings screen has the menu open the exchange store again.
class ScoreGoodsCityOpener
{
public:
    virtual ~ScoreGoodsCityOpener() = default;
    // Pushes the exchange store with the reader's identity.
    virtual void openScoreGoodsCity() = 0;
};

class SideMenuContainer
{
public:
    virtual ~SideMenuContainer() = default;
    // The side menu screen.
    virtual ViewController *leftViewController() const = 0;
};
