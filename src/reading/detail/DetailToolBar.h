#pragma once

#include <QWidget>

class QPushButton;

// The reading page's toolbar along the bottom: comment, collect, share and
// more (tags 10 to 13), over a dividing line. It re-skins itself at each
// theme change.
class DetailToolBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 49;

    // Across the bottom of a screen of `screen` size.
    DetailToolBar(QWidget *parent, QSize screen);

    QPushButton *buttonComment() const { return m_buttonComment; }
    QPushButton *buttonLike() const { return m_buttonLike; }
    QPushButton *buttonShare() const { return m_buttonShare; }
    QPushButton *buttonMore() const { return m_buttonMore; }

    // Collect, share and more work only on a loaded page.
    void setActionsEnabled(bool enabled);

private:
    // The buttons in four equal places, by tag.
    void customToolBar();
    void applyColors();

    QPushButton *m_buttonComment = nullptr;
    QPushButton *m_buttonLike = nullptr;
    QPushButton *m_buttonShare = nullptr;
    QPushButton *m_buttonMore = nullptr;
    QWidget *m_line = nullptr;
};
