#pragma once

#include <QLabel>

// The app's label: plain text unless told otherwise. A QLabel guesses rich
// text from markup, and a rich text loads the images it names, local files
// included, on the main thread. Most of what labels show comes from the
// server, a push message or a page, so the markup is shown as it is; a label
// whose text is our own markup asks for rich text with setTextFormat().
//
// Like the phone's label, a plain text that does not fit ends in "…" rather
// than being cut: a single line at the label's right edge; a wrapping label
// shows the whole lines that fit its height (one at least), the last of them
// ending in "…".
class Label : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool truncatesTail READ truncatesTail WRITE setTruncatesTail)
    Q_PROPERTY(QRect textRect READ textRect)
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);

    // On by default; off, a text that does not fit is cut as a QLabel cuts it.
    bool truncatesTail() const { return m_truncatesTail; }
    void setTruncatesTail(bool truncates);
    // Whether the text shown is cut short with "…".
    bool isTruncated() const;
    // The text as it is drawn: the whole lines shown, the last cut short.
    QString shownText() const;
    // Where the text is drawn, in the label's coordinates.
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Fit
    {
        QString text;
        QFont font;
        QRect area;
        int flags = 0;
        bool truncates = true;
        QString shown;
        QRect textRect;
        bool truncated = false;
    };
    QRect layoutRect() const;
    int drawFlags() const;
    const Fit &fit() const;

    bool m_truncatesTail = true;
    mutable Fit m_fit;
    mutable bool m_fitKnown = false;
};
