#pragma once

#include <QWidget>

class QPushButton;

// The reading page's bar under the status bar, in the page's colours: the
// way back, a chevron where every other screen has its back button (the
// navigation bar stays hidden on this page). It re-skins itself at each
// theme change.
class DetailTopBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    // Under the status bar, across a screen `width` points wide.
    DetailTopBar(QWidget *parent, int width);

    QPushButton *backButton() const { return m_backButton; }

private:
    void applyColors();

    QPushButton *m_backButton = nullptr;
    QWidget *m_line = nullptr;
};
