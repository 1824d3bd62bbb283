#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QPointer>

class ImageView;
class QLabel;

// A row of a theme list: the theme's name and, for the theme in use, a mark.
class ThemeSettingTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ThemeSettingTableViewCell");

    explicit ThemeSettingTableViewCell(QWidget *parent = nullptr);
    // The cell as its nib lays it out.
    static ThemeSettingTableViewCell *loadFromNib() { return new ThemeSettingTableViewCell; }

    QLabel *titleLabel() const { return m_titleLabel; }
    ImageView *selectedImageView() const { return m_selectedImageView; }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<ImageView> m_selectedImageView;
};
