#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class QWidget;

// Small drawing helpers of the offline screens.
namespace OfflineViews {

QColor color(const char *use);
void setBackground(QWidget *view, const QColor &colour);
// A clear button with rounded ends and a 1-point outline.
void styleOutlinedButton(QPushButton *button, const QColor &title, const QColor &outline);
// The 1-point separator line of a row (x 10, width of the row less 20), at
// its top or bottom edge; made once per row and edge, shown or hidden.
void showSeparator(QWidget *row, const char *name, bool top, bool shown, const QColor &colour);

// A button drawn as its background picture stretched over its whole frame,
// its title centred on top; dimmed while held down.
class BackgroundImageButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BackgroundImageButton(const QPixmap &background, QWidget *parent = nullptr);
    QPixmap background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};

} // namespace OfflineViews
