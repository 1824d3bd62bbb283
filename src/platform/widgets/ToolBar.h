#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

// An item of a toolbar: a button with an image (drawn in the bar's tint, as
// a template), one of the system's refresh and stop buttons, or a fixed or
// flexible space.
class ToolBarItem : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Image, Refresh, Stop, FixedSpace, FlexibleSpace };

    ToolBarItem(const QPixmap &image, std::function<void()> action, QObject *parent = nullptr);
    // Refresh or Stop.
    ToolBarItem(Kind systemItem, std::function<void()> action, QObject *parent = nullptr);
    static ToolBarItem *fixedSpace(int width, QObject *parent = nullptr);
    static ToolBarItem *flexibleSpace(QObject *parent = nullptr);
    ~ToolBarItem() override;

    Kind kind() const { return m_kind; }
    int width() const { return m_width; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The button the bar shows; null for spaces. It is the bar's child while
    // the item is in its list; give it an object name to find it in tests.
    QAbstractButton *button() const { return m_button; }

private:
    ToolBarItem(QObject *parent, Kind kind, int width);
    void makeButton(std::function<void()> action);

    Kind m_kind;
    int m_width = 0;
    bool m_enabled = true;
    QPixmap m_image;
    QPointer<QAbstractButton> m_button;
};

// A bar of items along the bottom of a screen, laid out from the left with
// flexible spaces sharing what is left; an optional background image
// stretched over it.
class ToolBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 44;

    explicit ToolBar(QWidget *parent = nullptr);

    // The bar shows exactly these items, in order (not owned); buttons of
    // items that leave the list are hidden.
    void setItems(const QList<ToolBarItem *> &items);
    QList<ToolBarItem *> items() const;

    void setBackgroundImage(const QPixmap &image);
    QPixmap backgroundImage() const { return m_background; }
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QList<QPointer<ToolBarItem>> m_items;
    QPixmap m_background;
    QColor m_tint{0, 122, 255};
};
