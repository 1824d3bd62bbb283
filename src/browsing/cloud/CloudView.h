#pragma once

#include "platform/widgets/Label.h"
#include "platform/widgets/WeakDelegate.h"

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

class BubbleV;
class CloudView;
class QTimer;

// The element at index modulo the list's size; the list must not be empty.
template <typename T> const T &objectAtModuloIndex(const QList<T> &list, quint64 index)
{
    return list.at(qsizetype(index % quint64(list.size())));
}

class CloudViewDelegate
{
public:
    virtual ~CloudViewDelegate() = default;
    // A bubble was pressed and let go on itself.
    virtual void touchUpInsideBubbleV(BubbleV *bubble) = 0;
};

// The timing of a bubble's layer: its local time runs at `speed` from
// `beginTime` on, shifted by `timeOffset` (seconds). Pausing and resuming
// move these as a phone's layer does.
struct LayerTiming
{
    double beginTime = 0;
    double speed = 1;
    double timeOffset = 0;

    double localTime(double parentTime) const { return (parentTime - beginTime) * speed + timeOffset; }
};

// A bubble of the cloud: one text in white, drawn at the scale and opacity of
// its rise. Touches reach it through the cloud, which finds it where it
// shows at that moment.
class BubbleV : public Label
{
    Q_OBJECT
public:
    static constexpr double Height = 35;

    explicit BubbleV(const QString &text, QWidget *parent = nullptr);

    CloudView *delegate() const { return m_delegate; }
    void setDelegate(CloudView *delegate) { m_delegate = delegate; }

    // Positions in the cloud's coordinates.
    void touchesBegan(QPointF point);
    void touchesMoved(QPointF point);
    void touchesEnded(QPointF point);
    void touchesCancelled(QPointF point);

    LayerTiming &layer() { return m_layer; }
    const LayerTiming &layer() const { return m_layer; }
    bool isPaused() const { return m_layer.speed == 0; }

    // The width the text was given (scale 1).
    double modelWidth() const { return m_width; }
    void setModelWidth(double width) { m_width = width; }
    // Where the bubble shows now: its centre, scale and opacity.
    QPointF presentationCenter() const { return m_center; }
    double presentationScale() const { return m_scale; }
    double presentationOpacity() const { return m_opacity; }
    // The frame it shows in now, in the cloud's coordinates.
    QRectF presentationFrame() const;
    void setPresentation(QPointF center, double scale, double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CloudView> m_delegate;
    LayerTiming m_layer;
    double m_width = 0;
    QPointF m_center;
    double m_scale = 1;
    double m_opacity = 1;
    QPixmap m_rendered; // the text at full size
    QString m_renderedText;
};

// Short texts rising as bubbles from the foot of the view to its top, one to
// three side by side, a new wave every two seconds; each grows from 0.65 to
// full size and from 0.3 to full opacity over eight seconds and back over the
// next eight while it rises for sixteen. A finger on a bubble holds it; let go
// on it, the delegate hears of it; let go elsewhere, it rises on from where it
// stood. Presses beside the bubbles go to the view's parent.
class CloudView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int InitialWaves = 8;
    static constexpr double WaveInterval = 2.0;
    static constexpr double GrowDuration = 8.0;
    static constexpr double RiseDuration = 16.0;
    static constexpr double WaveWidth = 280;
    static constexpr int FontSize = 16;

    // One bubble's rise (its "position" animation with the scale and opacity
    // that go with it); `itslayer` is the bubble.
    struct Rise
    {
        QPointer<BubbleV> itslayer;
        double beginTime = 0; // in the bubble's layer time
        QPainterPath path;
        bool started = false;
    };

    explicit CloudView(QWidget *parent = nullptr);
    ~CloudView() override;

    CloudViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(CloudViewDelegate *delegate) { m_delegate.set(delegate); }
    QStringList dataARy() const { return m_dataARy; }
    qint64 index() const { return m_index; }

    // Keeps the texts, fills the view with eight waves at once, the first
    // ones already on their way up, and adds a wave every two seconds.
    void reloadData(const QStringList &texts);

    // The texts of the next wave (advancing index past them).
    QStringList containThree();
    // Adds the next wave; answers its bubbles (none without texts).
    QList<BubbleV *> bubbleUp();

    // The first bubble whose frame on screen contains the point, or none.
    BubbleV *hitTest(QPointF point) const;
    QList<BubbleV *> bubbles() const;

    // From the bubbles.
    void touchDown(BubbleV *bubble);
    void touchUpInside(BubbleV *bubble);
    void touchOut(BubbleV *bubble);

    // The animations' hooks.
    void animationDidStart(Rise &rise);
    void animationDidStop(Rise &rise, bool finished);

    // The seconds the animations run by: a monotonic clock unless set
    // (tests step their own).
    void setMediaClock(std::function<double()> clock);
    double currentMediaTime() const;
    // Moves every bubble to where its rise is now; runs every frame while
    // bubbles rise.
    void updatePresentation();

    static QFont bubbleFont();
    static double textWidth(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void addRise(BubbleV *bubble, const QPainterPath &path);

    WeakDelegate<CloudViewDelegate> m_delegate;
    QStringList m_dataARy;
    qint64 m_index = 0;
    QList<Rise> m_rises;
    QTimer *m_frameTimer;
    std::function<double()> m_clock;
    QPointer<BubbleV> m_touched;
};
