#include "platform/widgets/Label.h"

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

Label::Label(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // The format first: setting the text of an automatic label already parses it.
    setTextFormat(Qt::PlainText);
    setText(text);
}
