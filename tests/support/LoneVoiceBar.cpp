/*
 * Makes the window key and visible, then builds a RecordView from its nib in it, initialises,
 * places and shows it.
 */
#include "support/LoneVoiceBar.h"

#include "platform/widgets/Window.h"
#include "reading/RecordView.h"

RecordView *lanyu::test::showLoneVoiceBar(Window &window)
{
    window.makeKeyAndVisible();
    RecordView *bar = RecordView::fromNib(&window);
    bar->customInit();
    bar->move(0, 300);
    bar->show();
    return bar;
}
