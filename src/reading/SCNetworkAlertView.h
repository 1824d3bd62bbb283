#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The warning a reader of a video article gets when not on WiFi: a card over
// the whole screen that stays until its button is tapped.
class SCNetworkAlertView : public QWidget
{
    Q_OBJECT
public:
    // The view as its nib lays it out; customInit sizes and themes it.
    static SCNetworkAlertView *fromNib(QWidget *parent = nullptr);

    QWidget *alertView() const { return m_alertView; }
    QPushButton *konwButton() const { return m_konwButton; }
    QLabel *title() const { return m_title; }
    QLabel *content() const { return m_content; }

    // Covers the main screen and takes the theme's colours.
    void customInit();
    // Removes the alert.
    void clickKnow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit SCNetworkAlertView(QWidget *parent);

    QWidget *m_alertView;
    QPushButton *m_konwButton;
    QLabel *m_title;
    QLabel *m_content;
};
