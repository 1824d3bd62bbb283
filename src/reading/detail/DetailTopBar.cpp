/*
 * Builds the reading page's top bar under the status bar: a hand-painted back chevron in a
 * 60-point-wide slot at the left, and a one-point divider along the bottom edge. Both are
 * recoloured by applyColors whenever DetailStyle::followTheme calls it.
 */
#include "reading/detail/DetailTopBar.h"

#include "platform/widgets/Window.h"
#include "reading/detail/DetailStyle.h"
#include "ui/theme/BSThemeManager.h"

#include <QPainter>
#include <QPushButton>

namespace {

// The back chevron, 12 x 20 points as on every screen's bar, drawn in the
// button's text colour at the title's left margin.
class BackChevron : public QPushButton
{
public:
    explicit BackChevron(QWidget *parent)
        : QPushButton(parent)
    {
        setObjectName(QStringLiteral("detailBackButton"));
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QStringLiteral("返回"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pressed button draws its chevron faded to 30% rather than swapping an image.
        if (isDown())
            p.setOpacity(0.3);
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1.5));
        // Centred vertically: in the 44-point bar the three points are (27,12), (15,22) and
        // (27,32).
        const QPointF origin(15, (height() - 20) / 2.0);
        const QPointF chevron[] = {origin + QPointF(12, 0), origin + QPointF(0, 10), origin + QPointF(12, 20)};
        p.drawPolyline(chevron, 3);
    }
};

} // namespace

DetailTopBar::DetailTopBar(QWidget *parent, int width)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("detailTopBar"));
    setGeometry(0, Window::StatusBarHeight, width, kHeight);
    m_backButton = new BackChevron(this);
    m_backButton->setGeometry(0, 0, 60, kHeight);
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("topBarLine"));
    // A y of kHeight - 1, that is 43, lays the line on the bar's last row.
    m_line->setGeometry(0, kHeight - 1, width, 1);
    DetailStyle::followTheme(this, [this] { applyColors(); });
}

void DetailTopBar::applyColors()
{
    DetailStyle::setBackground(this, BSThemeManager::getColorWithColorUse(NewsContent_bg));
    DetailStyle::setBackground(m_line, BSThemeManager::getColorWithColorUse(NewsContent_div));
    DetailStyle::setTextColor(m_backButton, BSThemeManager::getColorWithColorUse(NewsContent_title_textColor));
    // The chevron is painted by hand, so it is repainted to be drawn with the colours just set.
    m_backButton->update();
}
