#pragma once

#include <QWidget>

class Articles;
class ImageView;
class QLabel;
class QPushButton;

// The reading page's title block above the body: the title, then source,
// publish time and channel, then the praise and tread counters, the read
// count and the listen button, over a dividing line. It grows with the
// title's height, and re-skins itself at each theme change.
class DetailTitleBlock : public QWidget
{
    Q_OBJECT
public:
    DetailTitleBlock(QWidget *parent, int width);

    QLabel *titleTextView() const { return m_titleTextView; }
    QLabel *sourceLabel() const { return m_sourceLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *hitCountLabel() const { return m_hitCountLabel; }
    QLabel *channelname() const { return m_channelname; }
    QLabel *praiseNumber() const { return m_praiseNumber; }
    QLabel *treadNumber() const { return m_treadNumber; }
    ImageView *praiseImageView() const { return m_praiseImageView; }
    ImageView *treadImageView() const { return m_treadImageView; }
    // The tappable praise and tread areas.
    QWidget *praiseView() const { return m_praiseView; }
    QWidget *treadView() const { return m_treadView; }
    QPushButton *speakButton() const { return m_speakButton; }
    QLabel *speakLabel() const { return m_speakLabel; }

    // Shrinks the date label's font until `text` fits it (a full date).
    void fitDate(const QString &text);
    // The article's title, source, date, counters and channel ("澜晨" when
    // the channel has no name); the block takes the title's height.
    void showArticle(const Articles &article, const QString &dateString, const QString &channelName);
    void showCounts(qint64 praiseCount, qint64 hateCount, qint64 readCount);
    // Selected counter images for what the reader did; nothing is unset.
    void showMarks(bool praised, bool hated);
    // The listen button's text, once the body is there.
    void showListenButton();
    // The icon jumps up out of its area, turning upright, in half a second.
    void praiseAnimation();
    void treadAnimation();

Q_SIGNALS:
    // After each finished load of the body, once the listen button is set.
    void listenButtonShown();

private:
    void applyColors();
    void jump(ImageView *icon, double sideways, double turn);

    QLabel *m_titleTextView = nullptr;
    QWidget *m_subHeadView = nullptr;
    QLabel *m_sourceLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_channelname = nullptr;
    QWidget *m_praiseView = nullptr;
    ImageView *m_praiseImageView = nullptr;
    QLabel *m_praiseNumber = nullptr;
    QWidget *m_treadView = nullptr;
    ImageView *m_treadImageView = nullptr;
    QLabel *m_treadNumber = nullptr;
    QLabel *m_hitCountLabel = nullptr;
    QPushButton *m_speakButton = nullptr;
    ImageView *m_speakImage = nullptr;
    QLabel *m_speakLabel = nullptr;
    QWidget *m_topLineDown = nullptr;
    bool m_praised = false;
    bool m_hated = false;
};
