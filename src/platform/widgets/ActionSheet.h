#pragma once

#include "platform/widgets/Overlay.h"

#include <QString>
#include <QStringList>

class ActionSheet;
class QWidget;

class ActionSheetDelegate
{
public:
    virtual ~ActionSheetDelegate() = default;
    // Clicked; the sheet goes away right after.
    virtual void actionSheet(ActionSheet *actionSheet, int buttonIndex)
    {
        Q_UNUSED(actionSheet);
        Q_UNUSED(buttonIndex);
    }
    virtual void actionSheetDidDismiss(ActionSheet *actionSheet, int buttonIndex)
    {
        Q_UNUSED(actionSheet);
        Q_UNUSED(buttonIndex);
    }
};

// A sheet of buttons at the bottom of the window over a dimmed screen: an
// optional title, the destructive button (red, index 0 when given), the other
// buttons, and apart from them the cancel button (the last index). A tap on
// the dimmed screen counts as the cancel button, when there is one.
//
// Made with new and shown; it deletes itself once dismissed.
class ActionSheet : public ButtonPresentation
{
    Q_OBJECT
public:
    ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles = {});

    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Shows it at the bottom of the phone window of `view`, else of the key
    // window (see overlayHost()).
    void showInView(QWidget *view = nullptr);
    void dismissWithClickedButtonIndex(int buttonIndex) override;

protected:
    void buttonClicked(int index) override;

private:
    void build();

    int m_destructiveIndex = -1;
    ActionSheetDelegate *m_delegate = nullptr;
    QWidget *m_panel = nullptr;
};
