#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

// A row of page indicators, the current one highlighted. A tap left or right
// of the current indicator steps one page that way (when enabled) and emits
// valueChanged. The indicators are dots by default; their size and corner
// radius make bars or squares.
class PageControl : public QWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);

    QColor pageIndicatorTintColor() const { return m_tint; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const QColor &color);

    QSizeF indicatorSize() const { return m_indicatorSize; }
    void setIndicatorSize(QSizeF size);
    // Negative: half the indicator's height (round ends).
    qreal indicatorCornerRadius() const { return m_cornerRadius; }
    void setIndicatorCornerRadius(qreal radius);
    qreal indicatorSpacing() const { return m_spacing; }
    void setIndicatorSpacing(qreal spacing);

    // Where each indicator is drawn, in the control's coordinates.
    QRectF indicatorRect(int page) const;
    QSizeF sizeForNumberOfPages(int pages) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    QColor m_tint = QColor(255, 255, 255, 128);
    QColor m_currentTint = Qt::white;
    QSizeF m_indicatorSize{7, 7};
    qreal m_cornerRadius = -1;
    qreal m_spacing = 9;
};
