#pragma once

#include "platform/widgets/Overlay.h"

#include <QString>
#include <QStringList>

class AlertView;
class QWidget;

// What the owner of an alert hears from it. Every method is optional.
class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    // Clicked: a button was pressed; the alert goes away right after.
    virtual void alertView(AlertView *alertView, int buttonIndex)
    {
        Q_UNUSED(alertView);
        Q_UNUSED(buttonIndex);
    }
    virtual void alertViewWillDismiss(AlertView *alertView, int buttonIndex)
    {
        Q_UNUSED(alertView);
        Q_UNUSED(buttonIndex);
    }
    virtual void alertViewDidDismiss(AlertView *alertView, int buttonIndex)
    {
        Q_UNUSED(alertView);
        Q_UNUSED(buttonIndex);
    }
};

// A modal alert: a title, a message and one to three buttons on a card in the
// middle of the window, over a dimmed screen. The cancel button (when given)
// has index 0, the other buttons follow in order. Two buttons stand side by
// side, the cancel button on the left; one or three stand one above another,
// the cancel button last.
//
// Made with new and shown; it deletes itself once dismissed (or when the
// window it is on goes), so keep at most a QPointer to it.
class AlertView : public ButtonPresentation
{
    Q_OBJECT
public:
    // delegate is not retained.
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});

    QString message() const { return m_message; }
    AlertViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }

    int addButtonWithTitle(const QString &title);

    // Shows it on the phone window of `from`, else on the key window (see
    // overlayHost()).
    void show(QWidget *from = nullptr);
    void dismissWithClickedButtonIndex(int buttonIndex) override;

protected:
    void buttonClicked(int index) override;

private:
    void build();

    QString m_message;
    AlertViewDelegate *m_delegate = nullptr;
    QWidget *m_card = nullptr;
};
