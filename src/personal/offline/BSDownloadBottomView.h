#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The bar below the offline download list: "现已下载<done>/<all>", the
// start/stop button and the settings button.
class BSDownloadBottomView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 60;

    // The bar as its nib builds it, `width` wide.
    static BSDownloadBottomView *loadFromNib(int width, QWidget *parent = nullptr);

    QLabel *downloadPercent() const { return m_downloadPercent; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *setButton() const { return m_setButton; }
    QWidget *percentBack() const { return m_percentBack; }

    // Colours and shapes of the theme.
    void customInit();
    // "现已下载<success>/<total>"; the start/stop button works only with entries.
    void updateWithTotal(long total, long success);

private:
    explicit BSDownloadBottomView(QWidget *parent);

    QWidget *m_percentBack = nullptr;
    QLabel *m_downloadPercent = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_setButton = nullptr;
};
