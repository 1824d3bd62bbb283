#pragma once

#include <QPointer>
#include <QWidget>

class ActivityIndicatorView;
class QLabel;

// A busy indicator with a text under the spinner on a dark rounded box,
// centred on its host, which it covers (so touches stop at it while it is up).
class ProgressHUD : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressHUD(QWidget *parent = nullptr);

    void setLabelText(const QString &text);
    QString labelText() const;

    // Puts the HUD on top of host (following its size) and fades it in.
    void showInView(QWidget *host, bool animated);
    // Fades it out and takes it off its host; it is deleted afterwards.
    void hide(bool animated);

    QWidget *box() const { return m_box; }

    // One HUD held by its owner on the key window: the first show makes it,
    // each show sets the text and shows it; hideAndDrop() hides it and lets
    // go, so that the next show makes a new one.
    static void showInKeyWindow(QPointer<ProgressHUD> &hud, const QString &text);
    static void hideAndDrop(QPointer<ProgressHUD> &hud);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBox();

    QWidget *m_box;
    ActivityIndicatorView *m_indicator;
    QLabel *m_label;
    QPointer<QWidget> m_host;
};
