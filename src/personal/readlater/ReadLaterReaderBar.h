#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QLabel;

// A bar button whose image follows a selected state of its own (a click
// does not change it: the owner decides).
class ReaderBarButton : public QPushButton
{
    Q_OBJECT
public:
    ReaderBarButton(const QString &imageName, const QString &selectedImageName, QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The images again, for the theme in force.
    void reskin();

private:
    QString m_imageName;
    QString m_selectedImageName;
    bool m_selected = false;
};

// The read-later reader's bar along the bottom of the screen, 50 points
// high: previous, play/pause (selected while reading is switched on), next
// and stop, and a label.
class ReadLaterReaderBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    explicit ReadLaterReaderBar(QWidget *parent = nullptr);

    ReaderBarButton *preButton() const { return m_preButton; }
    ReaderBarButton *playOrPauseButton() const { return m_playOrPauseButton; }
    ReaderBarButton *nextButton() const { return m_nextButton; }
    ReaderBarButton *stopButton() const { return m_stopButton; }
    QLabel *showTitleLabel() const { return m_showTitleLabel; }

    void reskin();

private:
    QPointer<ReaderBarButton> m_preButton;
    QPointer<ReaderBarButton> m_playOrPauseButton;
    QPointer<ReaderBarButton> m_nextButton;
    QPointer<ReaderBarButton> m_stopButton;
    QPointer<QLabel> m_showTitleLabel;
    QPointer<QWidget> m_divider;
};
