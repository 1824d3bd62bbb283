#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };

// One row of a table. Subclasses put their views into contentView(); the
// built-in styles offer a text label, a detail label and an image. A cell
// with a reuse identifier goes back to its table's reuse queue when it
// scrolls off screen and is handed out again by dequeueReusableCellWithIdentifier.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget *contentView() const { return m_contentView; }

    // Created on first use.
    QLabel *textLabel();
    QLabel *detailTextLabel();
    void setImage(const QPixmap &image);
    QPixmap image() const { return m_image; }

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    QWidget *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(QWidget *view);

    // White by default; a transparent colour lets the table show through.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    QColor selectedBackgroundColor() const { return m_selectedBackground; }
    void setSelectedBackgroundColor(const QColor &color);

    // Called when the table hands the cell out again for another row.
    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Lays out the content view, accessory and built-in labels.
    virtual void layoutSubviews();

private:
    friend class TableView;
    template <typename> friend class ReusePool;
    void setHighlightLevel(qreal level);
    void fadeHighlightTo(qreal level, bool animated);

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QPixmap m_image;
    QWidget *m_accessoryView = nullptr;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    QColor m_background = Qt::white;
    QColor m_selectedBackground = QColor(217, 217, 217);
    bool m_selected = false;
    bool m_highlighted = false;
    qreal m_highlightLevel = 0;
    QVariantAnimation *m_fade = nullptr;

    // Set by the table for every row it shows.
    bool m_separatorVisible = false;
    QColor m_separatorColor;
    qreal m_separatorLeft = 0;
    qreal m_separatorRight = 0;
};
