#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>

class ImageView;
class QLabel;

// One row of the personal centre: the row's icon (an app image, the same in
// every theme), its title and a divider along the bottom, with the
// disclosure indicator.
class BSPersonalCenterTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("BSPersonalCenterTableViewCell");

    explicit BSPersonalCenterTableViewCell(QWidget *parent = nullptr);
    // The cell as its nib lays it out.
    static BSPersonalCenterTableViewCell *loadFromNib() { return new BSPersonalCenterTableViewCell; }

    ImageView *headImage() const { return m_headImage; }
    QLabel *title() const { return m_title; }
    QWidget *line() const { return m_line; }

    // The row: "name", "identifier" and "image".
    QVariantMap dic() const { return m_dic; }
    void setDic(const QVariantMap &dic);

protected:
    void layoutSubviews() override;

private:
    QPointer<ImageView> m_headImage;
    QPointer<QLabel> m_title;
    QPointer<QWidget> m_line;
    QVariantMap m_dic;
};
