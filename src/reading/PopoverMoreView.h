#pragma once

#include <QWidget>

#include <memory>

class ImageView;
class PopoverMoreView;
class TapGestureRecognizer;

// What the "more" panel tells the reading page; every call is optional.
class PopoverMoreDelegate
{
public:
    virtual ~PopoverMoreDelegate() = default;
    virtual void changeReadLater(PopoverMoreView *view) { Q_UNUSED(view); }
    virtual void changeCollect(PopoverMoreView *view) { Q_UNUSED(view); }
    virtual void writeNote(PopoverMoreView *view) { Q_UNUSED(view); }
    virtual void goSetFontSize(PopoverMoreView *view) { Q_UNUSED(view); }
};

// The reading page's "more" panel: a row of items across the screen (tag 100
// the read-later mark, 101 the note, 102 the font size). It keeps the on/off
// state of its mark items and reports every tap to its delegate.
//
// The panel's names are older than the marks they now stand for: `iscollect`
// and imageCollect are the read-later item, `isreadlater` and
// imageReadLater the like state (which no item of the row dispatches).
class PopoverMoreView : public QWidget
{
    Q_OBJECT
public:
    enum Tag { ReadLaterTag = 100, NoteTag = 101, FontSizeTag = 102 };
    static constexpr int kHeight = 90;

    // The panel as its nib lays it out: the three items and their captions.
    static PopoverMoreView *fromNib(QWidget *parent = nullptr);
    ~PopoverMoreView() override;

    void setDelegate(PopoverMoreDelegate *delegate) { m_delegate = delegate; }
    PopoverMoreDelegate *delegate() const { return m_delegate; }

    // Across the screen in thirds, each item tappable, in the theme's colour.
    void customInit();

    bool iscollect() const { return m_iscollect; }
    void setIscollect(bool on);
    bool isreadlater() const { return m_isreadlater; }
    void setIsreadlater(bool on);
    ImageView *imageCollect() const { return m_imageCollect; }
    ImageView *imageReadLater() const { return m_imageReadLater.get(); }
    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 id) { m_articlesId = id; }

    // Dispatches by the tag of the tapped item.
    void clickMenu(QWidget *item);
    void clickCollect();
    void clickReadLater();
    void writeNote();
    void clickFontSize();
    // The panel's own tap: taken so that it does not close the container.
    void tap() {}

private:
    explicit PopoverMoreView(QWidget *parent);
    void applyColors();

    PopoverMoreDelegate *m_delegate = nullptr;
    bool m_iscollect = false;
    bool m_isreadlater = false;
    ImageView *m_imageCollect = nullptr;
    // Shown by no item of the row; it keeps the like state's picture.
    std::unique_ptr<ImageView> m_imageReadLater;
    qint64 m_articlesId = 0;
};
