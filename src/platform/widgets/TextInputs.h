#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPlainTextEdit>

// A one-line text field with a placeholder in a colour of its own.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextField(QWidget *parent = nullptr);
    void setPlaceholderColor(const QColor &colour);
    QColor placeholderColor() const;
};

// A text view with a placeholder shown while it is empty; textChanged()
// reports every change.
class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void setPlaceholder(const QString &placeholder) { setPlaceholderText(placeholder); }
    QString placeholder() const { return placeholderText(); }
    void setPlaceholderColor(const QColor &colour);
    QColor placeholderColor() const;
    void setTextColor(const QColor &colour);
    // The height the text needs at the current width, margins included.
    int contentHeight() const;
};
