#pragma once

#include "platform/widgets/ScrollView.h"

// A block of content, such as the texts of an alert, that takes its whole
// height when that fits and otherwise shows what fits and scrolls the rest.
class ScrollingBlock : public ScrollView
{
    Q_OBJECT
public:
    // Takes the content over; it should answer heightForWidth (a layout of
    // word-wrapped labels does) or have a size hint of the right height.
    explicit ScrollingBlock(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_block; }

    // Lays the content out at width and takes its height, at most maxHeight.
    // Returns the height taken.
    int fit(int width, int maxHeight);

private:
    QWidget *m_block;
};
