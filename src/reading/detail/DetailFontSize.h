#pragma once

#include <QObject>

class DetailViewController;

// The article's text size on the reading page: the font panel's slider sets
// it at once, and the settings record takes it whenever the page leaves its
// stack, so that every later page starts with it.
class DetailFontSize : public QObject
{
    Q_OBJECT
public:
    explicit DetailFontSize(DetailViewController *page);

    // Sizes the body's text to the percentage and lays the page out again.
    void fontSliderValueChange(float size);
    // Writes the page's size into the settings record (made when there is none).
    void save();

private:
    DetailViewController *m_page;
};
