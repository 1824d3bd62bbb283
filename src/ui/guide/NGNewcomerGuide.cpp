#include "ui/guide/NGNewcomerGuide.h"

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

NGNewcomerGuide::NGNewcomerGuide(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(frame)
    setObjectName(QStringLiteral("NGNewcomerGuide"));
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(QRect(QPoint(0, 0), Window::mainScreenSize()));
}

void NGNewcomerGuide::setClearBoundsArray(const QStringList &rects)
{
    m_clearBoundsArray = rects;
    update();
}

QString NGNewcomerGuide::stringFromRect(const QRectF &rect)
{
    const auto number = [](double v) { return QString::number(v, 'g', 12); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

QRectF NGNewcomerGuide::rectFromString(const QString &text)
{
    // Four numbers in order, whatever the braces and spaces around them.
    static const QRegularExpression numberPattern(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    QList<double> numbers;
    auto it = numberPattern.globalMatch(text);
    while (it.hasNext() && numbers.size() < 4)
        numbers.append(it.next().captured().toDouble());
    if (numbers.size() < 4)
        return {};
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void NGNewcomerGuide::paintEvent(QPaintEvent *)
{
    // The veil with the holes cut out: painting nothing there leaves what
    // lies below exactly as it is (clearing would wipe it in the shared
    // backing store).
    QPainterPath veil;
    veil.addRect(rect());
    for (const QString &text : std::as_const(m_clearBoundsArray)) {
        QPainterPath hole;
        hole.addRect(rectFromString(text));
        veil = veil.subtracted(hole);
    }
    QPainter painter(this);
    painter.fillPath(veil, QColor(0, 0, 0, qRound(0.7 * 255)));
}

void NGNewcomerGuide::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // the touch is the overlay's, holes included
}

void NGNewcomerGuide::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_removing || !rect().contains(event->position().toPoint()))
        return;
    m_removing = true;
    if (NGNewcomerGuideProtocol *delegate = m_delegate.get())
        delegate->whenGuideViewRemoveFromSuperViewWithView(this);
    hide();
    setParent(nullptr);
    deleteLater();
}
