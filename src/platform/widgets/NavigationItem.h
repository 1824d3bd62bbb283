#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

// A button of a navigation bar: a custom widget, or a title or image with an
// action.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    // The item takes ownership of the widget.
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    BarButtonItem(const QString &title, std::function<void()> action, QObject *parent = nullptr);
    BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent = nullptr);
    ~BarButtonItem() override;

    // The widget the bar shows (built on first use for title and image items).
    QWidget *view();
    QWidget *customView() const { return m_customView; }

private:
    QPointer<QWidget> m_customView;
    QPointer<QWidget> m_builtView;
    QString m_title;
    QPixmap m_image;
    std::function<void()> m_action;
};

// What a screen shows in the navigation bar while it is on top.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr)
        : QObject(parent)
    {}
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // A widget in place of the title text; the item takes ownership.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);
    // Items are owned by the navigation item from here on.
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

Q_SIGNALS:
    void changed();

private:
    void replaceItem(QPointer<BarButtonItem> &slot, BarButtonItem *item);

    QString m_title;
    QPointer<QWidget> m_titleView;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    bool m_hidesBackButton = false;
};
