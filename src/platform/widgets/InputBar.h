#pragma once

#include <QColor>
#include <QWidget>

class InputBar;
class QPushButton;
class TextView;

class InputBarDelegate
{
public:
    virtual ~InputBarDelegate() = default;
    // The send button was pressed (the text stays; the owner clears it).
    virtual void inputButtonPressed(InputBar *inputBar) { Q_UNUSED(inputBar); }
    virtual void inputBarDidChangeHeight(InputBar *inputBar, int height)
    {
        Q_UNUSED(inputBar);
        Q_UNUSED(height);
    }
};

// A text input bar with a send button that sits above the keyboard area at
// the bottom of its parent and grows upwards with its text, one line at a
// time, up to a maximum height; beyond that its text scrolls. Its bottom edge
// stays where it was put.
class InputBar : public QWidget
{
    Q_OBJECT
public:
    explicit InputBar(QWidget *parent = nullptr);

    void setDelegate(InputBarDelegate *delegate) { m_delegate = delegate; }
    InputBarDelegate *delegate() const { return m_delegate; }

    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &placeholder);
    void setButtonTitle(const QString &title);
    void setMinimumBarHeight(int height);
    void setMaximumBarHeight(int height);
    int minimumBarHeight() const { return m_minimumHeight; }
    int maximumBarHeight() const { return m_maximumHeight; }

    TextView *textView() const { return m_textView; }
    QPushButton *sendButton() const { return m_sendButton; }

Q_SIGNALS:
    void sendPressed(const QString &text);
    void heightChanged(int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitToText();

    InputBarDelegate *m_delegate = nullptr;
    TextView *m_textView;
    QPushButton *m_sendButton;
    int m_minimumHeight = 40;
    int m_maximumHeight = 104;
    bool m_fitting = false;
};
