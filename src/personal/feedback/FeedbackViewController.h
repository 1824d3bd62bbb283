#pragma once

#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class FeedbackTextGuard;
class QLabel;
class QPushButton;
class TextView;

// The reader's feedback: a text of at most 200 units sent with command 1109.
// Its message HUDs go to the key window, so that "反馈成功" stays on screen
// after the screen has popped.
class FeedbackViewController : public TessioBaseViewController
{
    Q_OBJECT
public:
    static constexpr int kMsgCode = 1109;

    explicit FeedbackViewController(QObject *parent = nullptr);

    TextView *customText() const { return m_customText; }
    QPushButton *sendButton() const { return m_sendButton; }
    QWidget *backGroundView() const { return m_backGroundView; }
    QLabel *placeHolderLabel() const { return m_placeHolderLabel; }

    void clickSendButton();
    void sendFeedback();
    // This screen's message HUD: centred on the key window and shown there.
    static void showHUDWith(int type, const QString &title, double afterTime);

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;

private:
    void buildScene();
    void applyColours();

    QPointer<TextView> m_customText;
    QPointer<QPushButton> m_sendButton;
    QPointer<QWidget> m_backGroundView;
    QPointer<QLabel> m_placeHolderLabel;
};
