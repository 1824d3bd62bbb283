/*
 * Lays out the shared title, source and date views of the plain article rows at the main screen's
 * width. The three subclasses add nothing here except a transparent-background setter on the list
 * row. The search list holder only makes a plain table.
 */
#include "browsing/rows/PlainArticleRows.h"

#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"

namespace {

const QColor kSmallText(128, 128, 128);

} // namespace

PlainArticleTableViewCell::PlainArticleTableViewCell(TableViewCellStyle style, const QString &reuseIdentifier,
                                                     QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    // The reuse identifier doubles as the object name, so each subclass's default identifier names
    // it.
    setObjectName(reuseIdentifier);
    const int w = Window::mainScreenSize().width();
    resize(w, int(kHeight));
    QWidget *content = contentView();
    m_titleTextView = new TextView(content);
    m_titleTextView->setObjectName(QStringLiteral("titleTextView"));
    m_titleTextView->setReadOnly(true);
    m_titleTextView->setFrameShape(QFrame::NoFrame);
    // Read-only with both scroll bars off, the 48-point title box shows no scrolling controls.
    m_titleTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_titleTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = m_titleTextView->font();
    font.setPixelSize(16);
    m_titleTextView->setFont(font);
    m_titleTextView->setGeometry(10, 5, w - 20, 48);
    m_source =
        Labels::make(content, "source", Labels::size(12).colour(kSmallText).align(Qt::AlignLeft | Qt::AlignVCenter));
    // The source takes the left half less margins: on a 320-wide screen, x 15 and width 145.
    m_source->setGeometry(15, 55, (w - 30) / 2, 18);
    m_date =
        Labels::make(content, "date", Labels::size(12).colour(kSmallText).align(Qt::AlignRight | Qt::AlignVCenter));
    // The date runs from the middle to 15 points from the right: x 160 and width 145 at 320 wide.
    m_date->setGeometry(w / 2, 55, w / 2 - 15, 18);
}

FansArticleTableViewCell::FansArticleTableViewCell(TableViewCellStyle style, const QString &reuseIdentifier,
                                                   QWidget *parent)
    : PlainArticleTableViewCell(style, reuseIdentifier, parent)
{}

ListTableViewCell::ListTableViewCell(TableViewCellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : PlainArticleTableViewCell(style, reuseIdentifier, parent)
{}

void ListTableViewCell::customInit()
{
    setBackgroundColor(Qt::transparent);
}

InfluenceTableViewCell::InfluenceTableViewCell(TableViewCellStyle style, const QString &reuseIdentifier,
                                               QWidget *parent)
    : PlainArticleTableViewCell(style, reuseIdentifier, parent)
{}

SearchListTableView::SearchListTableView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchListTableView"));
    // No geometry is set on the table here.
    m_tableView = new TableView(TableViewStyle::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
}
