#pragma once

#include "platform/widgets/ViewController.h"

// A trial screen: a translucent bar, nothing else.
class TestViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

protected:
    void viewDidLoad() override;
};
