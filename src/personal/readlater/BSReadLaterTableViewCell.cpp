/*
 * One read-later row. The constructor builds the title and source labels, the marker image and a
 * hidden delete button in the content view. setArticle fills the texts and theme colours;
 * setPlaying chooses the marker's still image or starts its animation; setEditingControlVisible
 * shows or hides the delete control. Each of them ends in layoutSubviews, which places everything
 * from the main screen's width, the title start picked by setPlaying and a 30-point shift while
 * editing.
 */
#include "personal/readlater/BSReadLaterTableViewCell.h"

#include "personal/daylist/DayListViews.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include <QLabel>

#include <QMovie>
#include <QPushButton>

namespace {

// Title x: 50 when the marker is shown, 15 otherwise.
constexpr int kMarkedTitleStart = 50;
constexpr int kPlainTitleStart = 15;
constexpr int kEditingShift = 30;
constexpr int kMarkerSize = 22;

QColor themeRgb(const QString &colourUse)
{
    // The theme value is taken as RGB and made opaque by forcing the top byte to ff, whatever that
    // byte held.
    return QColor::fromRgb(QRgb(0xff000000u | BSThemeManager::getThemeColor(colourUse)));
}

} // namespace

BSReadLaterTableViewCell::BSReadLaterTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("BSReadLaterTableViewCell"));
    m_titlelabel = Labels::make(contentView(), "titlelabel", Labels::size(15).wrap());
    m_dateLabel = Labels::make(contentView(), "dateLabel", Labels::size(12));
    m_playIngImage = new ImageView(contentView());
    m_playIngImage->setObjectName(QStringLiteral("playIngImage"));
    m_playIngImage->hide();
    m_editingControl = new QPushButton(contentView());
    m_editingControl->setObjectName(QStringLiteral("editingDeleteControl"));
    m_editingControl->setFixedSize(22, 22);
    m_editingControl->setText(QStringLiteral("−"));
    m_editingControl->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; border-radius: 11px; background: #e0383e; color: white; font-weight: bold; }"));
    m_editingControl->hide();
    // The signal carries the cell itself so the owner can find its row from the article at tap
    // time.
    connect(m_editingControl, &QPushButton::clicked, this, [this] { Q_EMIT editingControlTapped(this); });
}

void BSReadLaterTableViewCell::setArticle(const ArticlesPtr &article)
{
    m_article = article;
    // A null article empties both labels, so a reused cell never keeps the previous row's texts.
    m_titlelabel->setText(article ? article->title : QString());
    m_dateLabel->setText(article ? article->sourceName : QString());
    setBackgroundColor(Qt::transparent);
    Labels::setTextColour(m_titlelabel, themeRgb(QStringLiteral("BoardSide_late_newsTitle_textColor_nor")));
    Labels::setTextColour(m_dateLabel, themeRgb(QStringLiteral("BoardSide_late_time_textColor_nor")));
    // The divider sits on the row's last pixel line, y 74.
    DayList::replaceDivider(contentView(), kHeight - 1, QStringLiteral("BoardSide_history_div"), true);
    layoutSubviews();
}

void BSReadLaterTableViewCell::setPlaying(bool current, bool speaking)
{
    m_titleStart = current ? kMarkedTitleStart : kPlainTitleStart;
    m_playIngImage->setVisible(current);
    if (current && speaking) {
        // An existing movie is kept, so reloads while speaking do not restart the animation.
        if (!m_movie) {
            m_movie = Images::movieNamed(QStringLiteral("BoardSide_late_playing"), this);
            if (m_movie) {
                connect(m_movie, &QMovie::frameChanged, this, [this] {
                    // Frames arriving after stopAnimation cleared the pointer are skipped.
                    if (!m_movie)
                        return;
                    // The animation is drawn at twice the marker's size.
                    QImage frame = m_movie->currentImage();
                    // The pixel ratio is the frame width over 22, at least 1: a 44-pixel frame
                    // gets ratio 2 and draws 22 points wide.
                    frame.setDevicePixelRatio(qMax(1.0, qreal(frame.width()) / kMarkerSize));
                    m_playIngImage->setImage(frame);
                });
                m_movie->start();
            }
        }
        m_playIngImage->setProperty("imageName", QStringLiteral("BoardSide_late_playing"));
    } else {
        // Not the current row, or current but not speaking: any animation is dropped and the still
        // image shown.
        stopAnimation();
        m_playIngImage->setImage(BSThemeManager::themeImageNamed(QStringLiteral("BoardSide_late_p")).toImage());
        m_playIngImage->setProperty("imageName", QStringLiteral("BoardSide_late_p"));
    }
    layoutSubviews();
}

void BSReadLaterTableViewCell::stopAnimation()
{
    if (!m_movie)
        return;
    m_movie->stop();
    // The pointer is cleared at once, so isAnimating is false from here even before the movie is
    // deleted.
    m_movie->deleteLater();
    m_movie = nullptr;
}

void BSReadLaterTableViewCell::setEditingControlVisible(bool visible)
{
    m_editing = visible;
    m_editingControl->setVisible(visible);
    layoutSubviews();
}

void BSReadLaterTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Widths come from the main screen, not from the cell's own width.
    const int width = Window::mainScreenSize().width();
    const int shift = m_editing ? kEditingShift : 0;
    // The delete control is vertically centred: (75 − 22) / 2 = 26.
    m_editingControl->move(10, (kHeight - m_editingControl->height()) / 2);
    m_playIngImage->setGeometry(15 + shift, 14, kMarkerSize, kMarkerSize);
    // E.g. the marked row while editing starts its title at 50 + 30 = 80, leaving a width of
    // screen width − 95.
    const int start = m_titleStart + shift;
    // Two lines of title, the source's name below them.
    m_titlelabel->setGeometry(start, 9, width - start - 15, 44);
    m_dateLabel->setGeometry(start, 56, width - start - 15, 14);
}
