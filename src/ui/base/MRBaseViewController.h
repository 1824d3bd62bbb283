#pragma once

#include "platform/widgets/ViewController.h"

// A plain screen without behaviour of its own.
class MRBaseViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;
};
