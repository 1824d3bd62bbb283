#pragma once

#include "platform/widgets/ImageView.h"
#include "platform/widgets/TableViewCell.h"
#include "store/Articles.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

#include <functional>

// Cells of the topic page and the book store, built in code.

// Whether the night theme is on.
bool topicsNightTheme();
// A theme colour given as a 24-bit RGB value.
QColor topicsThemeRgb(const QString &key);
// A row of these lists without a colour of its own: white by day, clear at
// night so that the screen's night background shows through.
void skinTopicsRow(TableViewCell *cell);

// The topic's picture and description.
class TopicsHeadCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kTextFont = 15;

    explicit TopicsHeadCell(QWidget *parent = nullptr);
    // The row's height for the text at the width of the screen.
    static qreal heightFor(const QString &text, qreal screenWidth);

    void initTopicsHeadViewWith(const QString &imageUrl, const QString &text, qreal screenWidth);
    ImageView *topImgView() const { return m_topImgView; }
    QLabel *summaryLabel() const { return m_summaryLabel; }
    // Built once, never shown: the bar's back button is the way back.
    QPushButton *backBtn() const { return m_backBtn; }

private:
    QPointer<ImageView> m_topImgView;
    QPointer<QWidget> m_veil;
    QPointer<QLabel> m_summaryLabel;
    QPointer<QPushButton> m_backBtn;
};

// A row of buttons, four to a line, that jump to the sections.
class TopicsGuideCell : public TableViewCell
{
    Q_OBJECT
public:
    using SelectedBlock = std::function<void(int section)>;

    explicit TopicsGuideCell(QWidget *parent = nullptr);
    // 46 points for one line of buttons, 81 for two, and 35 more per further line.
    static qreal heightFor(qsizetype names);

    void initTopicsGuideCellWith(const QStringList &names, qreal screenWidth, SelectedBlock selectedBlock);
    const QList<QPushButton *> &btnArray() const { return m_btnArray; }

private:
    void topicsClick(QPushButton *button);

    QList<QPushButton *> m_btnArray;
    SelectedBlock m_selectedBlock;
};

// The header row of a section (topic) or a category (book store): its name
// and a fold arrow.
class ChannelHeadCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit ChannelHeadCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // Shows the arrow of an open or a folded section.
    void setOpen(bool open);
    // Fills the row: the text, the arrow, the section background of the
    // theme and the title in `titleColour`.
    void showSection(const QString &text, bool open, const QColor &titleColour);
    QLabel *headTitle() const { return m_headTitle; }
    ImageView *arrowState() const { return m_arrowState; }
    QWidget *indicatorLine() const { return m_indicatorLine; }
    bool isOpen() const { return m_open; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> m_headTitle;
    QPointer<ImageView> m_arrowState;
    QPointer<QWidget> m_indicatorLine;
    bool m_open = true;
};

// A topic article with its picture.
class ChannelArticleViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit ChannelArticleViewCell(QWidget *parent = nullptr);
    void initArticleViewCellWith(const ArticlesPtr &article, qreal screenWidth);

    ImageView *thumbImg() const { return m_thumbImg; }
    QLabel *articleTitle() const { return m_articleTitle; }
    QLabel *articleSource() const { return m_articleSource; }
    QLabel *publishTime() const { return m_publishTime; }
    QWidget *maskView() const { return m_maskView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ImageView> m_thumbImg;
    QPointer<QLabel> m_articleTitle;
    QPointer<QLabel> m_articleSource;
    QPointer<QLabel> m_publishTime;
    QPointer<QWidget> m_maskView;
};

// A topic article without a picture.
class NoImgTopicsCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NoImgTopicsCell(QWidget *parent = nullptr);
    QLabel *chapterName() const { return m_chapterName; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> m_chapterName;
};

// A book of the store: cover, name, author, category and recommend flag.
class BooksListShowCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit BooksListShowCell(QWidget *parent = nullptr);
    // Fills the row; the category label shows `category`.
    void showBook(const ArticlesPtr &book, const QString &category);

    ImageView *bookImg() const { return m_bookImg; }
    QLabel *bookName() const { return m_bookName; }
    QLabel *bookAuthor() const { return m_bookAuthor; }
    QLabel *bookCategory() const { return m_bookCategory; }
    QLabel *recommendFlag() const { return m_recommendFlag; }
    QWidget *maskView() const { return m_maskView; }
    QWidget *indicatorLine() const { return m_indicatorLine; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ImageView> m_bookImg;
    QPointer<QLabel> m_bookName;
    QPointer<QLabel> m_bookAuthor;
    QPointer<QLabel> m_bookCategory;
    QPointer<QLabel> m_recommendFlag;
    QPointer<QWidget> m_maskView;
    QPointer<QWidget> m_indicatorLine;
};
