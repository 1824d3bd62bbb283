#pragma once

#include "common/BSMenuItem.h"
#include "platform/widgets/TableViewCell.h"

#include <QPointer>

class ImageView;
class QLabel;

// One row of the side menu: the entry's icon and title on a clear ground.
class BSMenuTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "BSMenuTableViewCell";

    // The cell as its layout builds it (icon 22 points at the left, title beside it).
    static BSMenuTableViewCell *loadFromNib();

    explicit BSMenuTableViewCell(QWidget *parent = nullptr);

    ImageView *headImage() const { return m_headImage; }
    QLabel *titleLabel() const { return m_titleLabel; }
    // The entry's identifiter.
    QString cellID() const { return m_cellID; }
    const BSMenuItem &item() const { return m_item; }

    // Shows the entry: an app image for icons named "BoardSide…", else the
    // image at the address; the title in the theme's menu text colour.
    void setItem(const std::optional<BSMenuItem> &item);

private:
    QPointer<ImageView> m_headImage;
    QPointer<QLabel> m_titleLabel;
    QString m_cellID;
    BSMenuItem m_item;
};
