#pragma once

#include <QLabel>

// The app's label: plain text unless told otherwise. A QLabel guesses rich
// text from markup, and a rich text loads the images it names, local files
// included, on the main thread. Most of what labels show comes from the
// server, a push message or a page, so the markup is shown as it is; a label
// whose text is our own markup asks for rich text with setTextFormat().
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);
};
