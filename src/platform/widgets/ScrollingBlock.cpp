#include "platform/widgets/ScrollingBlock.h"

ScrollingBlock::ScrollingBlock(QWidget *content, QWidget *parent)
    : ScrollView(parent)
    , m_block(content)
{
    content->setParent(contentView());
    content->show();
    setShowsHorizontalScrollIndicator(false);
}

int ScrollingBlock::fit(int width, int maxHeight)
{
    m_block->ensurePolished(); // style sheets set the fonts the height depends on
    const int full = m_block->hasHeightForWidth() ? m_block->heightForWidth(width) : m_block->sizeHint().height();
    m_block->setGeometry(0, 0, width, full);
    setContentSize(QSizeF(width, full));
    const int shown = qMax(0, qMin(full, maxHeight));
    setFixedSize(width, shown);
    // A block that now fits (or shows more) never rests past its end.
    const QPointF offset(0, qBound(0.0, contentOffset().y(), maximumContentOffset().y()));
    if (offset != contentOffset())
        setContentOffset(offset);
    return shown;
}
