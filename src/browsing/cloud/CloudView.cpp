/*
 * Animates short texts as bubbles rising through the view. reloadData stores the texts and calls
 * bubbleUp for the first waves, then a timer calls it every WaveInterval. bubbleUp takes the next
 * one to three texts through containThree, makes a BubbleV for each and registers a Rise through
 * addRise. A frame timer drives updatePresentation, which places each bubble along its path at the
 * scale and opacity of its elapsed time and deletes it once its rise is over. Each bubble has its
 * own LayerTiming, so touchDown can freeze one and touchOut resume it without touching the others,
 * and mouse events reach bubbles only through hitTest.
 */
#include "browsing/cloud/CloudView.h"

#include "util/HPCommon.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double FromScale = 0.65;
constexpr double FromOpacity = 0.3;
constexpr int FrameMs = 16;

// The ease-in-ease-out curve: the cubic Bézier (0.42, 0) (0.58, 1).
double easeInEaseOut(double x)
{
    // Finds by bisection the curve parameter t whose x equals the input, using control abscissae
    // 0.42 and 0.58, then answers y(t) with control ordinates 0 and 1. By symmetry an input of 0.5
    // gives t 0.5 and a result of 0.5, and 40 halvings narrow t to below 1e-12.
    x = std::clamp(x, 0.0, 1.0);
    const auto bezier = [](double t, double p1, double p2) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0;
    double hi = 1;
    double t = x;
    for (int i = 0; i < 40; ++i) { // bisection: x(t) rises monotonically
        t = (lo + hi) / 2;
        if (bezier(t, 0.42, 0.58) < x)
            lo = t;
        else
            hi = t;
    }
    return bezier(t, 0.0, 1.0);
}

// A value animated from `from` to 1 over GrowDuration, then back (it reverses),
// held at `from` afterwards.
double growing(double from, double elapsed)
{
    // With from 0.65, elapsed 4 gives progress 0.5 and 0.825, elapsed 8 gives 1, and elapsed 12
    // gives 0.825 again. An elapsed of 16 or more, or of 0 or less, gives 0.65.
    const double d = CloudView::GrowDuration;
    double progress = 0;
    if (elapsed <= 0)
        progress = 0;
    else if (elapsed < d)
        progress = easeInEaseOut(elapsed / d);
    else if (elapsed < 2 * d)
        progress = easeInEaseOut((2 * d - elapsed) / d);
    return from + (1 - from) * progress;
}

double monotonicSeconds()
{
    // Starts on its first call, so the times are seconds since the first animation query and not
    // since a fixed epoch.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

// --- BubbleV -----------------------------------------------------------------

BubbleV::BubbleV(const QString &text, QWidget *parent)
    : Label(text, parent)
{
    setObjectName(QStringLiteral("BubbleV"));
    setFont(CloudView::bubbleFont());
    setAlignment(Qt::AlignCenter);
    // The cloud finds the bubble under a press by where it shows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF BubbleV::presentationFrame() const
{
    // Scales the model width and the fixed Height about the centre: width 100 at scale 0.65 gives
    // a 65 by 22.75 frame centred on m_center.
    const double w = m_width * m_scale;
    const double h = Height * m_scale;
    return QRectF(m_center.x() - w / 2, m_center.y() - h / 2, w, h);
}

void BubbleV::setPresentation(QPointF center, double scale, double opacity)
{
    m_center = center;
    m_scale = scale;
    m_opacity = opacity;
    // The widget keeps the full-size frame around the centre; the scale and
    // the opacity are painted.
    move(qRound(center.x() - m_width / 2), qRound(center.y() - Height / 2));
    update();
}

void BubbleV::touchesBegan(QPointF)
{
    if (m_delegate)
        m_delegate->touchDown(this);
}

void BubbleV::touchesMoved(QPointF) {}

void BubbleV::touchesEnded(QPointF point)
{
    if (!m_delegate)
        return;
    // Letting go inside the frame shown at that moment reports touchUpInside. Letting go outside
    // it reports touchOut, which resumes the held rise.
    if (presentationFrame().contains(point))
        m_delegate->touchUpInside(this);
    else
        m_delegate->touchOut(this);
}

void BubbleV::touchesCancelled(QPointF point)
{
    // A cancelled touch is settled the same way as an ended one, by where the point falls.
    touchesEnded(point);
}

void BubbleV::paintEvent(QPaintEvent *)
{
    // The text is drawn once at full size and then only scaled: drawing it
    // afresh at every scale of a rise would rasterise its glyphs each frame.
    const qreal ratio = devicePixelRatioF();
    // The cached pixmap is rebuilt only when the text, the device pixel ratio or the widget size
    // changes. Its size is in device pixels: a 100 by 35 widget at ratio 2 needs 200 by 70.
    if (m_rendered.isNull() || m_renderedText != text() || m_rendered.devicePixelRatio() != ratio ||
        m_rendered.size() != size() * ratio) {
        m_rendered = QPixmap(size() * ratio);
        m_rendered.setDevicePixelRatio(ratio);
        m_rendered.fill(Qt::transparent);
        QPainter text(&m_rendered);
        text.setRenderHint(QPainter::TextAntialiasing);
        text.setFont(font());
        text.setPen(Qt::white);
        text.drawText(QRectF(rect()), Qt::AlignCenter, this->text());
        m_renderedText = this->text();
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(m_opacity);
    const QSizeF scaled = QSizeF(size()) * m_scale;
    // Centres the scaled copy in the full-size widget, so it shows where presentationFrame says,
    // up to the rounding in setPresentation.
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.drawPixmap(target, m_rendered, QRectF(QPointF(), QSizeF(m_rendered.size())));
}

// --- CloudView ---------------------------------------------------------------

CloudView::CloudView(QWidget *parent)
    : QWidget(parent)
    , m_frameTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CloudView"));
    // The timer is not started here. addRise starts it with the first rise, and updatePresentation
    // stops it once no rise is left.
    m_frameTimer->setInterval(FrameMs);
    connect(m_frameTimer, &QTimer::timeout, this, &CloudView::updatePresentation);
}

CloudView::~CloudView() = default;

QFont CloudView::bubbleFont()
{
    QFont font;
    font.setPixelSize(FontSize);
    return font;
}

double CloudView::textWidth(const QString &text)
{
    // Measured in the bubble font within a box 1000 wide and one bubble high. containThree
    // compares these widths with WaveWidth, and bubbleUp sizes the bubbles by them.
    return HPCommon::getSizeWithFont(bubbleFont(), QSizeF(1000, BubbleV::Height), text).width();
}

void CloudView::setMediaClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
}

double CloudView::currentMediaTime() const
{
    // A clock that was set takes precedence, so tests can step animation time by hand.
    return m_clock ? m_clock() : monotonicSeconds();
}

QStringList CloudView::containThree()
{
    // Texts are read modulo the list size, so a list of one or two texts repeats a text within one
    // wave.
    if (m_dataARy.isEmpty())
        return {};
    const quint64 i = quint64(m_index);
    const QString t0 = objectAtModuloIndex(m_dataARy, i);
    const QString t1 = objectAtModuloIndex(m_dataARy, i + 1);
    const QString t2 = objectAtModuloIndex(m_dataARy, i + 2);
    const double w0 = textWidth(t0);
    const double w1 = textWidth(t1);
    const double w2 = textWidth(t2);
    // Takes as many of the next three as fit WaveWidth together. Widths 100, 90 and 120 make 310,
    // over 280, while 100 and 90 make 190, so two are taken and the index advances by 2. If the
    // first pair alone exceeds 280, only the first is taken.
    if (w0 + w1 + w2 <= WaveWidth) {
        m_index += 3;
        return {t0, t1, t2};
    }
    if (w0 + w1 > WaveWidth) {
        m_index += 1;
        return {t0};
    }
    m_index += 2;
    return {t0, t1};
}

QList<BubbleV *> CloudView::bubbleUp()
{
    if (m_dataARy.isEmpty())
        return {};
    // Keeps the index within the list, so i + 2 in containThree stays small and the texts wrap
    // around.
    m_index %= m_dataARy.size();
    const QStringList wave = containThree();
    const qsizetype n = wave.size();
    const double W = width();
    const double H = height();
    // The second and third bubbles are placed relative to the width of the first, which stays
    // centred.
    const double w0 = textWidth(wave.first());
    QList<BubbleV *> made;
    for (qsizetype i = 0; i < n; ++i) {
        const double w = textWidth(wave[i]);
        auto *bubble = new BubbleV(wave[i], this);
        bubble->setDelegate(this);
        bubble->setModelWidth(w);
        bubble->resize(int(std::ceil(w)), int(BubbleV::Height));
        double x = W / 2 - w / 2;
        double y = H - BubbleV::Height;
        // Side by side: two at the quarters, three around the first.
        if (n == 2) {
            x = i == 0 ? W / 4 - w / 2 : 3 * W / 4 - w / 2;
            y -= 17;
        } else if (i == 1) {
            x = (W / 2 - w0 / 2) - (w - 35);
            y -= 25;
        } else if (i == 2) {
            x = W / 2 + w0 / 2 - 35;
            y -= 25;
        }
        // The path runs from the bubble's centre at the foot, 17 being about half of Height, to a
        // centre 17 below the top. Side bubbles bow out towards their edge at mid-height, and a
        // centred one rises straight.
        const QPointF start(x + w / 2, y + 17);
        const QPointF end(x + w / 2, 17);
        const bool left = (n == 3 && i == 1) || (n == 2 && i == 0);
        const bool right = (n == 3 && i == 2) || (n == 2 && i == 1);
        QPainterPath path(start);
        if (left)
            path.cubicTo(start, QPointF(0, H / 2), end);
        else if (right)
            path.cubicTo(start, QPointF(W, H / 2), end);
        else
            path.lineTo(end);
        // Set before show, so the bubble appears small and faint until updatePresentation first
        // runs.
        bubble->setPresentation(start, FromScale, FromOpacity);
        bubble->show();
        addRise(bubble, path);
        made.append(bubble);
    }
    return made;
}

void CloudView::addRise(BubbleV *bubble, const QPainterPath &path)
{
    Rise rise;
    rise.itslayer = bubble;
    // Measured in the bubble's own layer time, the same clock updatePresentation subtracts it
    // from. Later changes to that layer's offset or speed therefore shift the elapsed time.
    rise.beginTime = bubble->layer().localTime(currentMediaTime());
    rise.path = path;
    m_rises.append(rise);
    if (!m_frameTimer->isActive())
        m_frameTimer->start();
}

void CloudView::reloadData(const QStringList &texts)
{
    m_dataARy = texts;
    // All initial waves are made at once. Wave k gets an offset of 2k + 2 seconds, 2 for the first
    // and 16 for the eighth, which animationDidStart adds to its layer time.
    for (int k = 0; k < InitialWaves; ++k)
        for (BubbleV *bubble : bubbleUp())
            bubble->setProperty("timeoffset", float(2 * k + 2));
    // Every reload adds a timer of its own; the timers go with the view.
    auto *timer = new QTimer(this);
    timer->setInterval(int(WaveInterval * 1000));
    connect(timer, &QTimer::timeout, this, [this] { bubbleUp(); });
    timer->start();
}

void CloudView::animationDidStart(Rise &rise)
{
    BubbleV *bubble = rise.itslayer;
    if (!bubble)
        return;
    // Only bubbles from reloadData's initial waves carry this property; the others keep an offset
    // of 0.
    const QVariant offset = bubble->property("timeoffset");
    if (offset.isValid())
        bubble->layer().timeOffset = offset.toDouble();
}

void CloudView::animationDidStop(Rise &rise, bool finished)
{
    // Only a finished rise deletes its bubble, and m_touched is cleared along with it.
    if (finished && rise.itslayer) {
        if (m_touched == rise.itslayer)
            m_touched = nullptr;
        delete rise.itslayer.data();
    }
}

void CloudView::updatePresentation()
{
    const double now = currentMediaTime();
    // Start hooks run for every new rise before any elapsed time is computed, so an initial wave's
    // offset already counts on its first frame.
    for (Rise &rise : m_rises) {
        if (rise.itslayer && !rise.started) {
            rise.started = true;
            animationDidStart(rise);
        }
    }
    QList<Rise> finished;
    for (qsizetype i = 0; i < m_rises.size();) {
        Rise &rise = m_rises[i];
        BubbleV *bubble = rise.itslayer;
        // A bubble deleted elsewhere drops its rise without the stop hook.
        if (!bubble) {
            m_rises.removeAt(i);
            continue;
        }
        // A paused layer, at speed 0, gives the same local time every frame. A held bubble
        // therefore keeps its place, scale and opacity while its rise stays in the list.
        const double elapsed = bubble->layer().localTime(now) - rise.beginTime;
        const double along = easeInEaseOut(elapsed / RiseDuration);
        bubble->setPresentation(rise.path.pointAtPercent(along), growing(FromScale, elapsed),
                                growing(FromOpacity, elapsed));
        if (elapsed >= RiseDuration) {
            // Finished rises are collected, and their stop hooks, which delete bubbles, run only
            // after this walk over m_rises ends.
            finished.append(rise);
            m_rises.removeAt(i);
            continue;
        }
        ++i;
    }
    for (Rise &rise : finished)
        animationDidStop(rise, true);
    // Once stopped, the timer restarts only through addRise or touchOut.
    if (m_rises.isEmpty())
        m_frameTimer->stop();
}

QList<BubbleV *> CloudView::bubbles() const
{
    QList<BubbleV *> list;
    // Bubbles are listed in child order, so where frames overlap hitTest picks the earlier created
    // one.
    for (QObject *child : children())
        if (auto *bubble = qobject_cast<BubbleV *>(child))
            list.append(bubble);
    return list;
}

BubbleV *CloudView::hitTest(QPointF point) const
{
    for (BubbleV *bubble : bubbles())
        if (bubble->presentationFrame().contains(point))
            return bubble;
    return nullptr;
}

void CloudView::touchDown(BubbleV *bubble)
{
    // Holds the bubble where it is: its layer stops at the present time.
    LayerTiming &layer = bubble->layer();
    // Freezes local time at its present value, since at speed 0 localTime answers timeOffset
    // whatever the parent time. For example, begin time 0, offset 2 and media time 10 hold the
    // bubble at 12.
    const double paused = layer.localTime(currentMediaTime());
    layer.speed = 0;
    layer.timeOffset = paused;
}

void CloudView::touchUpInside(BubbleV *bubble)
{
    if (CloudViewDelegate *delegate = m_delegate.get())
        delegate->touchUpInsideBubbleV(bubble);
}

void CloudView::touchOut(BubbleV *bubble)
{
    // Goes on from the paused time: the time spent held moves into the
    // layer's begin time.
    LayerTiming &layer = bubble->layer();
    // Only a paused layer resumes. A second touchOut, or one on a running bubble, does nothing.
    if (layer.speed != 0)
        return;
    const double paused = layer.timeOffset;
    layer.speed = 1;
    layer.timeOffset = 0;
    // Zeroing first makes localTime equal the media time, so the new begin time brings local time
    // back to the paused value. Paused 12 at media time 15 gives begin time 3 and local time 12.
    layer.beginTime = 0;
    layer.beginTime = layer.localTime(currentMediaTime()) - paused;
    if (!m_frameTimer->isActive() && !m_rises.isEmpty())
        m_frameTimer->start();
}

void CloudView::mousePressEvent(QMouseEvent *event)
{
    BubbleV *bubble = hitTest(event->position());
    // Ignoring the press lets the parent take presses beside the bubbles or with buttons other
    // than the left.
    if (!bubble || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_touched = bubble;
    bubble->touchesBegan(event->position());
}

void CloudView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_touched)
        m_touched->touchesMoved(event->position());
    else
        event->ignore();
}

void CloudView::mouseReleaseEvent(QMouseEvent *event)
{
    QPointer<BubbleV> bubble;
    // The swap takes the touched bubble and clears m_touched in one step, so each press is settled
    // by one release only.
    bubble.swap(m_touched);
    if (!bubble) {
        event->ignore();
        return;
    }
    // A press that a gesture took over arrives as a synthesised release.
    if (event->source() == Qt::MouseEventSynthesizedByApplication)
        bubble->touchesCancelled(event->position());
    else
        bubble->touchesEnded(event->position());
}
