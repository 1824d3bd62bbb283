#pragma once

#include "platform/widgets/StretchableHeader.h"

#include <QPointer>

class ImageView;
class QLabel;
class QPushButton;

// A stretchable user header (no screen shows it yet): a background picture,
// the reader's portrait and name, a title text and a back button, stretched
// with the list under it. Only the back button takes touches; the rest lets
// them through to the list.
class UserCenterHeaderView : public StretchableHeader
{
    Q_OBJECT
public:
    // The header as its nib lays it out, frame.height() high.
    static UserCenterHeaderView *loadFromNib(const QRect &frame, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_textLabel; }
    QPushButton *backButton() const { return m_backButton; }
    ImageView *imageView() const { return m_imageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    ImageView *userImageView() const { return m_userImageView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    UserCenterHeaderView(int height, QWidget *parent);
    void layoutViews();

    QPointer<QLabel> m_textLabel;
    QPointer<QPushButton> m_backButton;
    QPointer<ImageView> m_imageView;
    QPointer<QLabel> m_nameLabel;
    QPointer<ImageView> m_userImageView;
};
