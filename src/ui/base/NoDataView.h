#pragma once

#include "platform/widgets/ImageView.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The empty page of the web pages, the reading page and the main paging page:
// a logo, a main text and a hint, over the whole screen.
class NoDataView : public QWidget
{
    Q_OBJECT
public:
    // The nib "NoDataView".
    static NoDataView *loadFromNib(QWidget *parent = nullptr);

    ImageView *logoImageView() const { return m_logoImageView; }
    QLabel *aboutLabel() const { return m_aboutLabel; }
    QLabel *reminderLabel() const { return m_reminderLabel; }
    // Each setter first lays the view out over the whole screen with the
    // logo centred horizontally.
    void setAboutLabel(QLabel *label);
    void setReminderLabel(QLabel *label);

    QPixmap logoImage() const { return m_logoImage; }
    void setLogoImage(const QPixmap &image);

protected:
    explicit NoDataView(QWidget *parent = nullptr);

private:
    void layoutOnScreen();

    QPointer<ImageView> m_logoImageView;
    QPointer<QLabel> m_aboutLabel;
    QPointer<QLabel> m_reminderLabel;
    QPixmap m_logoImage;
};
