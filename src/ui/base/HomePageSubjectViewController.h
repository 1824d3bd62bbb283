#pragma once

#include "ui/base/TessioBaseViewController.h"

// A trial base screen that greets with a notice.
class HomePageSubjectViewController : public TessioBaseViewController
{
    Q_OBJECT
public:
    using TessioBaseViewController::TessioBaseViewController;

protected:
    void viewDidLoad() override;
};
