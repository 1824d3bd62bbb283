#pragma once

#include "platform/widgets/CollectionView.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/WeakDelegate.h"
#include "store/Articles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

// What the front page's tiles share: a tap reports the tile, and the tile
// draws only its half-point border.
class MainPageTile : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr qreal kBorderWidth = 0.5;
    static QColor borderColor() { return QColor(233, 233, 233); }

    const ArticlesPtr &articles() const { return m_articles; }

protected:
    explicit MainPageTile(QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

    ArticlesPtr m_articles;
};

// A text tile: title, source name and the article's age.
class MainPageItem : public MainPageTile
{
    Q_OBJECT
public:
    // The title colour of an article not yet read, and of one read.
    static QColor titleColor() { return QColor(51, 51, 51); }
    static QColor readTitleColor() { return QColor(170, 170, 170); }

    explicit MainPageItem(bool large = false, QWidget *parent = nullptr);

    TextView *titleTextView() const { return m_titleTextView; }
    QLabel *sourceLabel() const { return m_sourceLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }

    // Shows the article; a title of an article with any read mark is grey.
    void setArticles(const ArticlesPtr &articles);
    // The title turns grey (a tap on the tile).
    void markTitleRead();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setTitleColor(const QColor &color);

    QPointer<TextView> m_titleTextView;
    QPointer<QLabel> m_sourceLabel;
    QPointer<QLabel> m_timeLabel;
};

// The picture tile: the article's picture with its title under it.
class MainPageImageItem : public MainPageTile
{
    Q_OBJECT
public:
    explicit MainPageImageItem(QWidget *parent = nullptr);

    ImageView *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }

    void setArticles(const ArticlesPtr &articles);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ImageView> m_imageView;
    QPointer<QLabel> m_titleLabel;
};

class MainPageViewDelegate
{
public:
    virtual ~MainPageViewDelegate() = default;
    virtual void clickArticle(MainPageTile *tile) { Q_UNUSED(tile) }
};

// One page of the front page: six articles in four small tiles, one large
// tile and one picture tile, placed by one of three designs ("MainPageView1"
// to "MainPageView3"). Pages are reused by the paging view.
class MainPageView : public CollectionViewCell
{
    Q_OBJECT
public:
    static constexpr int kDesignCount = 3;
    static constexpr int kArticlesPerPage = 6;

    // The nib "MainPageView<design>", design 1 to 3.
    static MainPageView *loadFromNib(int design, QWidget *parent = nullptr);
    static QString nibName(int design) { return QStringLiteral("MainPageView%1").arg(design); }

    int design() const { return m_design; }
    MainPageItem *smallItem1() const { return m_small[0]; }
    MainPageItem *smallItem2() const { return m_small[1]; }
    MainPageItem *smallItem3() const { return m_small[2]; }
    MainPageItem *smallItem4() const { return m_small[3]; }
    MainPageItem *largeItem() const { return m_largeItem; }
    MainPageImageItem *imageItem() const { return m_imageItem; }

    const ArticlesList &articlesArray() const { return m_articlesArray; }
    // Fills the tiles from six articles: the first with a picture goes to the
    // picture tile, the others in order to the small tiles and the large
    // one. With fewer than six the tiles keep what they show.
    void setArticlesArray(const ArticlesList &articles);

    MainPageViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(MainPageViewDelegate *delegate) { m_delegate.set(delegate); }
    void clickArticle(MainPageTile *tile);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    MainPageView(int design, QWidget *parent);
    void layoutTiles();

    int m_design;
    QPointer<MainPageItem> m_small[4];
    QPointer<MainPageItem> m_largeItem;
    QPointer<MainPageImageItem> m_imageItem;
    ArticlesList m_articlesArray;
    WeakDelegate<MainPageViewDelegate> m_delegate;
};
