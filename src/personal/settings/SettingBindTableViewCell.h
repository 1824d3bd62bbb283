#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QImage>
#include <QPointer>

class ImageView;
class QLabel;
class QPushButton;
class SettingBindTableViewCell;

class SettingBindTableViewCellDelegate
{
public:
    virtual ~SettingBindTableViewCellDelegate() = default;
    virtual void goBind(SettingBindTableViewCell *cell) { Q_UNUSED(cell); }
};

// A platform bind row for lists that want one (no screen of the app makes
// it): the platform's logo, a title and a detail, and a bind area lit while
// the platform is bound; its button asks the delegate to bind.
class SettingBindTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit SettingBindTableViewCell(QWidget *parent = nullptr);

    ImageView *logoImageView() const { return m_logoImageView; }
    QImage logoImage() const { return m_logoImage; }
    void setLogoImage(const QImage &image);
    ImageView *bindBackgroundImageView() const { return m_bindBackgroundImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *detailLabel() const { return m_detailLabel; }
    QPushButton *bindButton() const { return m_bindButton; }

    bool isBind() const { return m_isBind; }
    void setIsBind(bool bound);
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

    // Not retained.
    SettingBindTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(SettingBindTableViewCellDelegate *delegate) { m_delegate = delegate; }

    // The bind button's action.
    void goBind();

protected:
    void layoutSubviews() override;

private:
    QPointer<ImageView> m_logoImageView;
    QPointer<ImageView> m_bindBackgroundImageView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_detailLabel;
    QPointer<QPushButton> m_bindButton;
    QImage m_logoImage;
    bool m_isBind = false;
    QString m_identifier;
    int m_id = 0;
    SettingBindTableViewCellDelegate *m_delegate = nullptr;
};
