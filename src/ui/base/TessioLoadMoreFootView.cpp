/*
 * Builds the paged lists' footer: four full-size state labels stacked on one another, plus a
 * spinner beside the loading text, with setType showing one state at a time. Taps on the retry and
 * get-newest texts reach the list through a weak delegate, but only after addGesture has been
 * called. Layout is redone on every resize, so the labels stay full size and the spinner follows
 * the width of the loading text.
 */
#include "ui/base/TessioLoadMoreFootView.h"

#include "platform/widgets/Gestures.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"

#include <QPainter>
#include <QTimer>

namespace {

// The grey twelve-spoke spinner of a phone list; it turns while it is shown.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("activity"));
        resize(20, 20);
        // At 80 ms a step, the twelve steps of one turn take 960 ms; the timer runs only while the
        // spinner is shown.
        m_timer.setInterval(80);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 12;
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const double r = qMin(width(), height()) / 2.0;
        for (int i = 0; i < 12; ++i) {
            QColor c(128, 128, 128);
            // The alpha rises with (i - step + 12) % 12, from 0.25 to 1. At step 3, spoke 3 gets
            // 0.25 and spoke 2 gets 1.0.
            c.setAlphaF(float(0.25 + 0.75 * ((i - m_step + 12) % 12) / 11.0));
            p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
            // Each spoke runs from 45% to 90% of the radius, and twelve 30-degree turns make a
            // full circle.
            p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
            p.rotate(30);
        }
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

// Every state's text; its colour comes from the list's theme.
const Labels::Style kStateText = Labels::size(14).align(Qt::AlignCenter);

} // namespace

TessioLoadMoreFootView *TessioLoadMoreFootView::loadFromNib(QWidget *parent)
{
    return new TessioLoadMoreFootView(parent);
}

// The nib: one state shown at a time; the loading text has the spinner at
// its left.
TessioLoadMoreFootView::TessioLoadMoreFootView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TessioLoadMoreFootView"));
    m_activity = new Spinner(this);
    m_refreshLabel = Labels::make(this, "refreshLabel", kStateText, QStringLiteral("正在加载..."));
    m_retrylabel = Labels::make(this, "retrylabel", kStateText, QStringLiteral("加载失败,点击重试"));
    m_noMoreLabel = Labels::make(this, "noMoreLabel", kStateText, QStringLiteral("没有更多了"));
    m_getNewest = Labels::make(this, "getNewest", kStateText, QStringLiteral("已经看完了,点击获取最新"));
    m_retrylabel->hide();
    m_noMoreLabel->hide();
    m_getNewest->hide();
    resize(Window::mainScreenSize().width(), kHeight);
    layoutContent();
}

void TessioLoadMoreFootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void TessioLoadMoreFootView::layoutContent()
{
    const QRect all = rect();
    // All labels share the whole rect, so the one that setType leaves visible is centred in the
    // footer.
    for (QLabel *label : {m_refreshLabel.data(), m_retrylabel.data(), m_noMoreLabel.data(), m_getNewest.data()})
        if (label)
            label->setGeometry(all);
    if (m_refreshLabel && m_activity) {
        const int textWidth = m_refreshLabel->fontMetrics().horizontalAdvance(m_refreshLabel->text());
        // The spinner's right edge sits 8 left of the centred text: at width 375, text 70 and
        // spinner 20, x = 187 - 35 - 8 - 20 = 124.
        m_activity->move(width() / 2 - textWidth / 2 - 8 - m_activity->width(),
                         height() / 2 - m_activity->height() / 2);
        m_activity->raise();
    }
}

void TessioLoadMoreFootView::addGesture()
{
    if (m_retrylabel) {
        // The retry label is made to receive mouse events before its recognizer is attached.
        m_retrylabel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        new TapGestureRecognizer(m_retrylabel, [this](GestureRecognizer *) { retry(); });
    }
    if (m_getNewest)
        new TapGestureRecognizer(m_getNewest, [this](GestureRecognizer *) { getNewestNewsTapped(); });
}

void TessioLoadMoreFootView::retry()
{
    if (auto *d = m_delegate.get())
        d->loadMoreRetry();
}

void TessioLoadMoreFootView::getNewestNewsTapped()
{
    if (auto *d = m_delegate.get())
        d->getNewestNews();
}

void TessioLoadMoreFootView::setTextColour(const QColor &colour)
{
    for (QLabel *label : {m_refreshLabel.data(), m_retrylabel.data(), m_noMoreLabel.data(), m_getNewest.data()})
        if (label)
            Labels::setTextColour(label, colour);
}

void TessioLoadMoreFootView::setType(int type)
{
    // Values outside 0..3 leave every element as it was.
    if (type < Loading || type > GetNewest)
        return;
    // Exactly one label is visible for each state, and the spinner only with loading.
    m_refreshLabel->setVisible(type == Loading);
    m_activity->setVisible(type == Loading);
    m_retrylabel->setVisible(type == Retry);
    m_noMoreLabel->setVisible(type == NoMore);
    m_getNewest->setVisible(type == GetNewest);
}
