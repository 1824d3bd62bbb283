#pragma once

#include "platform/widgets/DrawerController.h"

// A drawer variant of the home: the storyboard scene "navigation" in the
// centre and "VqMenuViewController" as the left drawer, 250 points wide,
// trailing with a parallax of 2. It opens only through a custom gesture (none
// is given, so only from code) and closes by a pan on the centre.
class SUNViewController : public DrawerController
{
    Q_OBJECT
public:
    static constexpr double kDrawerWidth = 250;
    static constexpr double kParallaxFactor = 2.0;

    explicit SUNViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
