/*
 * Fills and lays out one note row. A text note shows its wrapped content; a voice note shows a
 * bubble with a play image and the recording's length, read from its file. fittingHeight and
 * layoutSubviews share one formula and both use the screen width, not the cell's, so the height a
 * table asks for is the height the row lays out. The play image is a QMovie held by the cell while
 * this row plays and a still theme image otherwise. stopAnimation releases the movie when the row
 * turns to text or stops playing.
 */
#include "personal/notes/BSNoteDetailTableViewCell.h"

#include "personal/daylist/DayListViews.h"
#include "personal/notes/VoiceNoteFile.h"
#include "platform/services/AudioPlayer.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include "util/VqDateTool.h"

#include <QLabel>
#include <QMovie>

#include <algorithm>

namespace {

constexpr int kDetailSide = 15;
constexpr int kIcon = 16;
// The text column starts after the icon and an 8-point gap: 15 + 16 + 8 = 39.
constexpr int kTextStart = kDetailSide + kIcon + 8;
constexpr int kDetailTop = 12;
constexpr int kDetailTimeHeight = 16;
constexpr int kDetailGap = 8;
constexpr int kDetailBottom = 14;
constexpr int kTextSize = 15;
constexpr int kBubbleWidth = 110;
constexpr int kBubbleHeight = 34;
constexpr int kPlaySize = 20;

const QString kPlaying = QStringLiteral("BoardSide_note_btn_speak_playing");
const QString kPlay = QStringLiteral("BoardSide_note_btn_speak_play");

// This is the width wrapped text gets; on a 375-point screen it is 375 - 39 - 15 = 321.
int textWidth()
{
    return Window::mainScreenSize().width() - kTextStart - kDetailSide;
}

bool isVoice(const Note &note)
{
    // A note counts as voice exactly when it names a recording; its content is then neither shown
    // nor measured.
    return !note.voiceNotePath.isEmpty();
}

} // namespace

BSNoteDetailTableViewCell::BSNoteDetailTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("BSNoteDetailTableViewCell"));
    m_titleImage = new ImageView(contentView());
    m_titleImage->setObjectName(QStringLiteral("titleImage"));
    m_timeLabel = Labels::make(contentView(), "timeLabel", Labels::size(12));
    m_noteDetailLabel = Labels::make(contentView(), "noteDetailLabel", Labels::size(kTextSize).wrap());
    m_voiceBack = new QWidget(contentView());
    m_voiceBack->setObjectName(QStringLiteral("voiceBack"));
    m_voice = new QWidget(m_voiceBack);
    m_voice->setObjectName(QStringLiteral("voice"));
    m_playImage = new ImageView(m_voice);
    m_playImage->setObjectName(QStringLiteral("playImage"));
    m_duration = Labels::make(m_voice, "duration", Labels::size(14).align(Qt::AlignLeft | Qt::AlignVCenter));
    m_line = new QWidget(contentView());
    m_line->setObjectName(QStringLiteral("line"));
}

BSNoteDetailTableViewCell::~BSNoteDetailTableViewCell() = default;

float BSNoteDetailTableViewCell::getVoiceLength(const QString &fileName)
{
    const QString path = VoiceNoteFile::pathOf(fileName);
    // A name that resolves to no path gives 0 without asking the player.
    return path.isEmpty() ? 0.0F : float(AudioPlayer::durationOf(path));
}

QString BSNoteDetailTableViewCell::durationText(double seconds)
{
    // The length has one decimal and two apostrophes: 3.46 seconds reads "3.5''".
    return QString::asprintf("%0.1f", seconds) + QStringLiteral("''");
}

void BSNoteDetailTableViewCell::setDuration(double seconds)
{
    m_duration->setText(durationText(seconds));
    // The row is laid out again because the bubble's width follows the text's width.
    layoutSubviews();
}

int BSNoteDetailTableViewCell::fittingHeight(const Note &note)
{
    // Example: a text note wrapped to 36 points is 12 + 16 + 8 + 36 + 14 = 86 high; a voice note
    // is always 12 + 16 + 8 + 34 + 14 = 84.
    const int body = isVoice(note) ? kBubbleHeight : DayList::wrappedTextHeight(note.content, kTextSize, textWidth());
    return kDetailTop + kDetailTimeHeight + kDetailGap + body + kDetailBottom;
}

void BSNoteDetailTableViewCell::setNote(const Note &note)
{
    m_note = note;
    if (isVoice(note)) {
        m_noteDetailLabel->hide();
        m_voiceBack->show();
        // The length is read from the file again each time a note is set.
        setDuration(getVoiceLength(note.voiceNotePath));
        Labels::setTextColour(m_duration, BSThemeManager::getColorWithColorUse(
                                              QStringLiteral("BoardSide_note_myNote_speak_textColor_nor")));
        DayList::fillColour(m_voiceBack, QStringLiteral("BoardSide_note_myNote_news_bg"));
        // This reads isThisCell and isPlaying, so they must be set before the note.
        refreshPlayImage();
    } else {
        // A text note never animates, so a movie left over from the cell's use as a voice row is
        // released.
        stopAnimation();
        m_noteDetailLabel->setText(note.content);
        Labels::setTextColour(m_noteDetailLabel, BSThemeManager::getColorWithColorUse(
                                                     QStringLiteral("BoardSide_note_myNote_word_textColor_nor")));
        m_noteDetailLabel->show();
        m_voiceBack->hide();
    }
    m_timeLabel->setText(VqDateTool::formatDate(note.date, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    Labels::setTextColour(
        m_timeLabel, BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_note_myNote_time_textColor_nor")));
    setBackgroundColor(Qt::transparent);
    DayList::fillColour(m_line, QStringLiteral("BoardSide_note_div"));
    m_titleImage->setImage(BSThemeManager::themeImageNamed(QStringLiteral("BoardSide_note_icon_mynote")).toImage());
    layoutSubviews();
}

void BSNoteDetailTableViewCell::refreshPlayImage()
{
    // The animation runs only when all three conditions hold. The movie is made once and kept
    // across calls, so a refresh during playback does not restart it.
    if (m_isPlaying && m_isThisCell && isVoice(m_note)) {
        if (!m_movie) {
            // When no movie can be made, no animation starts.
            m_movie = Images::movieNamed(kPlaying, this);
            if (m_movie) {
                connect(m_movie, &QMovie::frameChanged, this, [this] {
                    if (!m_movie)
                        return;
                    // The animation is drawn at twice the image's size.
                    QImage frame = m_movie->currentImage();
                    // Example: a 40-wide frame gets ratio 2 and fits the 20-point slot; a frame 20
                    // wide or narrower keeps ratio 1.
                    frame.setDevicePixelRatio(qMax(1.0, qreal(frame.width()) / kPlaySize));
                    m_playImage->setImage(frame);
                });
                m_movie->start();
            }
        }
        // imageName records which image the row means to show; it is set whether or not a movie
        // loaded.
        m_playImage->setProperty("imageName", kPlaying);
        return;
    }
    stopAnimation();
    m_playImage->setImage(BSThemeManager::themeImageNamed(kPlay).toImage());
    m_playImage->setProperty("imageName", kPlay);
}

void BSNoteDetailTableViewCell::stopAnimation()
{
    if (!m_movie)
        return;
    m_movie->stop();
    m_movie->deleteLater();
    // Clearing the pointer makes isAnimating false at once and makes the frameChanged handler
    // return early.
    m_movie = nullptr;
}

void BSNoteDetailTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int width = Window::mainScreenSize().width();
    const int height = fittingHeight(m_note);
    m_titleImage->setGeometry(kDetailSide, kDetailTop, kIcon, kIcon);
    m_timeLabel->setGeometry(kTextStart, kDetailTop, textWidth(), kDetailTimeHeight);
    const int bodyTop = kDetailTop + kDetailTimeHeight + kDetailGap;
    // The label gets the body height that fittingHeight leaves between the time row and the bottom
    // margin.
    m_noteDetailLabel->setGeometry(kTextStart, bodyTop, textWidth(), height - bodyTop - kDetailBottom);
    // The bubble keeps its width for a usual length and grows with a long
    // one, never past the row's text column.
    const int textStart = 10 + kPlaySize + 8;
    const int textEnd = 8;
    const int needed = textStart + m_duration->fontMetrics().horizontalAdvance(m_duration->text()) + textEnd;
    // Example: with a 321-wide column, a need of 90 gives 110, 150 gives 150 and 400 gives 321.
    // The max keeps the clamp's bounds in order on a screen too narrow for 110.
    const int bubble = std::clamp(needed, kBubbleWidth, std::max(kBubbleWidth, textWidth()));
    m_voiceBack->setGeometry(kTextStart, bodyTop, bubble, kBubbleHeight);
    m_voice->setGeometry(0, 0, bubble, kBubbleHeight);
    m_playImage->setGeometry(10, (kBubbleHeight - kPlaySize) / 2, kPlaySize, kPlaySize);
    // The length text starts after the play image at 38 and stops 8 before the bubble's edge.
    m_duration->setGeometry(textStart, 0, bubble - textStart - textEnd, kBubbleHeight);
    // The divider is inset by the side margin on both sides and takes the row's last point.
    m_line->setGeometry(kDetailSide, height - 1, width - 2 * kDetailSide, 1);
}
