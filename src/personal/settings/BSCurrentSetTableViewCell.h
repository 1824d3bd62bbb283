#pragma once

#include "platform/widgets/IndexPath.h"
#include "platform/widgets/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>

class BSCurrentSetTableViewCell;
class ImageView;
class QLabel;
class QPushButton;

// What the settings screen hears from a row: the bind button was pressed.
class BSCurrentSetTableViewCellDelegate
{
public:
    virtual ~BSCurrentSetTableViewCellDelegate() = default;
    virtual void goBind(BSCurrentSetTableViewCell *cell) { Q_UNUSED(cell); }
};

// A row of the settings list: the themed icon, the title, the subtitle (the
// cache size, the version...), the disclosure indicator and a bind button
// that every row keeps hidden; one divider at the bottom.
class BSCurrentSetTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("BSCurrentSetTableViewCell"); }
    static BSCurrentSetTableViewCell *loadFromNib();

    explicit BSCurrentSetTableViewCell(QWidget *parent = nullptr);

    ImageView *headImage() const { return m_headImage; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subTitleLabel() const { return m_subTitleLabel; }
    QPushButton *subButton() const { return m_subButton; }
    QWidget *divider() const { return m_divider; }

    // Not retained.
    BSCurrentSetTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(BSCurrentSetTableViewCellDelegate *delegate) { m_delegate = delegate; }

    bool isBind() const { return m_isBind; }
    QString cellId() const { return m_cellId; }
    QVariantMap dic() const { return m_dic; }
    IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const IndexPath &path) { m_indexPath = path; }

    // Shows the row of the list ("cellId", "title", "detail", "imageUrl",
    // "isBind").
    void setDic(const QVariantMap &dic);
    // The bind button's action.
    void clickSubButton();

protected:
    void layoutSubviews() override;

private:
    void placeDivider();

    BSCurrentSetTableViewCellDelegate *m_delegate = nullptr;
    QPointer<ImageView> m_headImage;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_subTitleLabel;
    QPointer<QPushButton> m_subButton;
    QPointer<QWidget> m_divider;
    bool m_isBind = false;
    QString m_cellId;
    QVariantMap m_dic;
    IndexPath m_indexPath;
};
