#pragma once

#include <QAbstractButton>
#include <QImage>

// A button drawn as a picture, another one while it is held down
// (highlighted), centred in the button at the picture's own size.
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    void setImage(const QImage &normal, const QImage &highlighted);
    QImage image() const { return m_normal; }
    QImage highlightedImage() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_normal;
    QImage m_highlighted;
};
