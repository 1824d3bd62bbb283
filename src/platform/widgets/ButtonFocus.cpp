#include "platform/widgets/ButtonFocus.h"

#include "platform/widgets/ScrollView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Qt's own dialogs (file, message, input) give their default button the
// focus and take Return and Space as a desktop dialog does: their widgets
// keep Qt's ways. Asked at each event, not only at polish, as a button may
// be put into its dialog after it was polished.
bool inDialog(const QWidget *widget)
{
    return qobject_cast<const QDialog *>(widget->window()) != nullptr;
}

// The widgets whose focus and keys the filter looks after.
bool reachedByTabAlone(const QWidget *widget)
{
    const Qt::FocusPolicy policy = widget->focusPolicy();
    return (policy & Qt::TabFocus) && !(policy & Qt::ClickFocus) && !inDialog(widget);
}

// The focus widget when it is the object the event is for, else null. The
// filter sees the events of every object, the web engine's Qt Quick items
// among them, whose types it cannot look into: it compares addresses only.
QWidget *focusedWidget(const QObject *watched)
{
    QWidget *focused = QApplication::focusWidget();
    return focused && static_cast<const QObject *>(focused) == watched ? focused : nullptr;
}

bool isTabKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Left and Right on a button move the focus to the button beside it, as Tab
// and Shift+Tab do (Up and Down scroll).
bool isSideArrow(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
}

class ButtonFocusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // Once, after the button's own set-up and before it shows.
            if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
                if ((button->focusPolicy() & Qt::ClickFocus) && !inDialog(button))
                    button->setFocusPolicy(Qt::TabFocus);
            }
            return false;
        case QEvent::KeyPress:
            return keyPressed(watched, static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (event->spontaneous())
                m_tabbing = false;
            return false;
        case QEvent::FocusIn:
            return focusCame(watched);
        default:
            return false;
        }
    }

private:
    bool keyPressed(QObject *watched, QKeyEvent *key)
    {
        QWidget *focused = focusedWidget(watched);
        if (key->spontaneous())
            m_tabbing = isTabKey(key) || (isSideArrow(key) && focused && reachedByTabAlone(focused));
        // A scroll key other than Space that reaches a tabbed-to button
        // scrolls (a button would move the focus on with the arrows).
        if (key->key() != Qt::Key_Space && ScrollView::isScrollKey(key) && focused && reachedByTabAlone(focused)) {
            key->ignore();
            return true;
        }
        return false;
    }

    bool focusCame(QObject *watched)
    {
        QWidget *widget = focusedWidget(watched);
        if (m_tabbing || !widget || !reachedByTabAlone(widget))
            return false;
        widget->clearFocus();
        return true;
    }

    bool m_tabbing = false; // the reader's last key press, or click, was Tab
};

} // namespace

void ButtonFocus::ensureInstalled()
{
    static QPointer<ButtonFocusFilter> instance;
    if (!instance && qApp) {
        instance = new ButtonFocusFilter(qApp);
        qApp->installEventFilter(instance);
    }
}
