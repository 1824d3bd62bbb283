#pragma once

#include "platform/widgets/NavigationItem.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class NavigationController;

enum class BarMetrics { Default, Compact };

struct TitleTextAttributes
{
    std::optional<QColor> color;
    std::optional<QFont> font;
};

// The 44-point bar under the status bar. Its background reaches up behind
// the status bar (64 points in all), so bar images are drawn over the whole
// height. A translucent bar lets the content show through where the image or
// the bar colour is not opaque, and content extends under it.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 44;

    explicit NavigationBar(NavigationController *controller, QWidget *parent = nullptr);

    void setBackgroundImage(const QPixmap &image, BarMetrics metrics = BarMetrics::Default);
    QPixmap backgroundImage(BarMetrics metrics = BarMetrics::Default) const;
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor &color);
    // The colour of the default back chevron and of text items.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    TitleTextAttributes titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(const TitleTextAttributes &attributes);

    // The bar's own frame in its controller's view (below the status bar).
    QRect barFrame() const;

    // The widgets on show, for tests and for screens that adjust them.
    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *leftView() const { return m_leftView; }
    QWidget *rightView() const { return m_rightView; }
    QWidget *backButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class NavigationController;
    void showItem(NavigationItem *item, bool withBackButton);
    void layoutItems();
    // Cross-fading the items of one screen into those of the next: a picture
    // of the items on show fades out over the bar while the items shown
    // after it fade in, by the progress given.
    void beginItemFade();
    void setItemFade(double progress);
    void endItemFade();
    void fadeInShownItems();
    QList<QWidget *> itemWidgets() const;
    void tintTextItems();

    NavigationController *m_controller;
    QPixmap m_images[2];
    bool m_translucent = true;
    QColor m_barTint;
    QColor m_tint;
    TitleTextAttributes m_titleAttributes;
    QLabel *m_titleLabel;
    QWidget *m_backButton;
    QPointer<QWidget> m_leftView;
    QPointer<QWidget> m_rightView;
    QPointer<QWidget> m_titleView;
    QPointer<NavigationItem> m_item;
    QMetaObject::Connection m_itemChanged;
    QPointer<QWidget> m_fadeLayer;
    QList<QPair<QPointer<QWidget>, QPointer<QGraphicsOpacityEffect>>> m_fadeEffects;
    double m_fadeProgress = 1;
};
