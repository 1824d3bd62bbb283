#pragma once

#include "platform/widgets/CellScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVector>

#include <memory>
#include <optional>

class CollectionView;

// One item of a collection view; subclasses put their views into
// contentView().
class CollectionViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget *contentView() const { return m_contentView; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    // Transparent by default.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    // Drawn over the background while selected or highlighted; transparent
    // (the default) shows no selection.
    QColor selectedBackgroundColor() const { return m_selectedBackground; }
    void setSelectedBackgroundColor(const QColor &color);

    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    template <typename> friend class ReusePool;
    QString m_reuseIdentifier;
    QWidget *m_contentView;
    QColor m_background = Qt::transparent;
    QColor m_selectedBackground = Qt::transparent;
    bool m_selected = false;
    bool m_highlighted = false;
};

class CollectionViewDataSource
{
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView *) { return 1; }
    virtual int numberOfItemsInSection(CollectionView *collectionView, int section) = 0;
    virtual CollectionViewCell *cellForItemAtIndexPath(CollectionView *collectionView, const IndexPath &path) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate
{
public:
    // An empty size takes the layout's item size.
    virtual QSizeF sizeForItemAtIndexPath(CollectionView *, const IndexPath &) { return {}; }
    virtual void willDisplayCell(CollectionView *, CollectionViewCell *, const IndexPath &) {}
    virtual void didSelectItemAtIndexPath(CollectionView *, const IndexPath &) {}
    virtual void didDeselectItemAtIndexPath(CollectionView *, const IndexPath &) {}
};

// Places every item of a collection view; the view asks it again at each
// reload and when its width changes. Items are laid out top to bottom.
class CollectionViewLayout
{
public:
    virtual ~CollectionViewLayout() = default;

    virtual void prepareLayout(CollectionView *collectionView) = 0;
    QSizeF collectionViewContentSize() const { return m_contentSize; }
    QRectF frameForItem(const IndexPath &path) const;
    QList<IndexPath> indexPathsInRect(const QRectF &rect) const;

    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(QSizeF size) { m_itemSize = size; }
    qreal minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(qreal spacing) { m_interitemSpacing = spacing; }
    qreal minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(qreal spacing) { m_lineSpacing = spacing; }
    EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets &inset) { m_sectionInset = inset; }

protected:
    // The delegate's size for the item, or the layout's item size.
    QSizeF sizeOf(CollectionView *collectionView, const IndexPath &path) const;

    QVector<QVector<QRectF>> m_frames;
    QSizeF m_contentSize;
    QSizeF m_itemSize{50, 50};
    qreal m_interitemSpacing = 10;
    qreal m_lineSpacing = 10;
    EdgeInsets m_sectionInset;
};

// Items in lines, left to right, as many as fit the width; a full line
// spreads its items over the width. Items of a line are centred on it.
class CollectionViewFlowLayout : public CollectionViewLayout
{
public:
    void prepareLayout(CollectionView *collectionView) override;
};

// Items in columns of equal width, each item going to the shortest column:
// the item's height comes from its size, its width is the column's.
class CollectionViewWaterfallLayout : public CollectionViewLayout
{
public:
    int columnCount() const { return m_columns; }
    void setColumnCount(int columns) { m_columns = std::max(1, columns); }
    // Between columns; minimumInteritemSpacing is between items of a column.
    qreal minimumColumnSpacing() const { return m_columnSpacing; }
    void setMinimumColumnSpacing(qreal spacing) { m_columnSpacing = spacing; }
    qreal itemWidth() const { return m_itemWidth; }

    void prepareLayout(CollectionView *collectionView) override;

private:
    int m_columns = 2;
    qreal m_columnSpacing = 10;
    qreal m_itemWidth = 0;
};

// A virtualised grid: only the items on screen have cells, reused by
// identifier as in the table view.
class CollectionView : public CellScrollView<CollectionViewCell>
{
    Q_OBJECT
public:
    // Takes the layout.
    explicit CollectionView(CollectionViewLayout *layout, QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewLayout *collectionViewLayout() const { return m_layout.get(); }
    void setCollectionViewLayout(CollectionViewLayout *layout);

    CollectionViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDelegate *delegate() const { return m_collectionDelegate.get(); }
    void setDelegate(CollectionViewDelegate *delegate);

    CollectionViewCell *dequeueReusableCellWithReuseIdentifier(const QString &identifier)
    {
        return dequeue(identifier);
    }

    void reloadData() override;
    void reloadItemsAtIndexPaths(const QList<IndexPath> &paths);

    int numberOfSections() const { return m_counts.size(); }
    int numberOfItemsInSection(int section) const { return m_counts.value(section); }

    CollectionViewCell *cellForItemAtIndexPath(const IndexPath &path) const { return cellAt(path); }
    std::optional<IndexPath> indexPathForItemAtPoint(QPointF contentPoint) const;
    QList<IndexPath> indexPathsForVisibleItems() const { return visibleIndexPaths(); }

    std::optional<IndexPath> indexPathForSelectedItem() const { return m_selected; }
    void selectItemAtIndexPath(const IndexPath &path);
    void deselectItemAtIndexPath(const IndexPath &path);

    void scrollToItemAtIndexPath(const IndexPath &path, bool animated);

protected:
    void contentOffsetDidChange() override;
    void viewportSizeDidChange() override;
    void touchBegan(QWidget *target, QPoint globalPos) override;
    void touchCancelled() override;
    void touchTapped(QWidget *target, QPoint globalPos) override;

private:
    void relayout();
    void tile();

    std::unique_ptr<CollectionViewLayout> m_layout;
    WeakDelegate<CollectionViewDataSource> m_dataSource;
    WeakDelegate<CollectionViewDelegate> m_collectionDelegate;
    QVector<int> m_counts;
    std::optional<IndexPath> m_selected;
    bool m_tiling = false;
};
