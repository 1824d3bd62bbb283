/*
 * Draws a spinner of twelve spokes that stays hidden until startAnimating(); a timer moves the
 * brightest spoke on by one place each tick and repaints.
 */
#include "platform/widgets/ActivityIndicatorView.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_color(style == Style::Gray ? QColor(0x8e, 0x8e, 0x93) : QColor(Qt::white))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("activityIndicator"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
    // 1000 / 12 gives 83 ms a step, so a full turn takes about a second.
    m_timer->setInterval(1000 / kSpokes);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    // Hidden from the start; startAnimating() shows it.
    QWidget::setVisible(false);
}

QSize ActivityIndicatorView::sizeHint() const
{
    return m_style == Style::WhiteLarge ? QSize(37, 37) : QSize(20, 20);
}

void ActivityIndicatorView::startAnimating()
{
    if (!m_timer->isActive())
        m_timer->start();
    show();
}

void ActivityIndicatorView::stopAnimating()
{
    m_timer->stop();
    if (m_hidesWhenStopped)
        hide();
}

bool ActivityIndicatorView::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Turning hiding on while stopped hides the view at once.
    if (hides && !isAnimating())
        hide();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height());
    const double outer = side / 2;
    const double inner = outer * 0.45;
    // The width is a tenth of the side, but at least 1.5: 2 for the 20-pixel size and 3.7 for the
    // 37-pixel one.
    QPen pen(m_color, qMax(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap);
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is brightest; the ones behind it fade.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor c = m_color;
        // Opacity runs from 1 at age 0 down to 0.25 at age 11.
        c.setAlphaF(float(1.0 - 0.75 * age / double(kSpokes - 1)));
        pen.setColor(c);
        painter.setPen(pen);
        // Spoke 0 points straight up; since y grows downward, higher indices go clockwise.
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // The outer end is pulled in by half the pen width so the round cap stays inside the
        // widget.
        painter.drawLine(
            QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
            QPointF(std::cos(angle) * (outer - pen.widthF() / 2), std::sin(angle) * (outer - pen.widthF() / 2)));
    }
}
