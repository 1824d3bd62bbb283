#pragma once

#include "platform/widgets/ImageView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class GestureRecognizer;
class PageControl;

// One page of the first-run guide: a full-screen picture, and on the last
// page the picture of its button.
class GuideImageView : public QWidget
{
    Q_OBJECT
public:
    static GuideImageView *loadFromNib();

    ImageView *backgroundImageView() const { return m_backgroundImageView; }
    QWidget *goButtonImageView() const { return m_goButtonImageView; }
    QImage backgroundImage() const { return m_backgroundImage; }
    // Also shows the picture in backgroundImageView.
    void setBackgroundImage(const QImage &image);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit GuideImageView(QWidget *parent = nullptr);
    QPointer<ImageView> m_backgroundImageView;
    QPointer<ImageView> m_goButtonImageView;
    QImage m_backgroundImage;
};

// The first scene of the guide: three picture pages side by side in a paging
// scroll view with a page control; a tap on the last page stores the app
// version and leads on to the set-up screen (segue "guideToSettingSegue").
class GuideViewController : public ViewController, public ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char *VersionNumberKey = "TESSIO_DEFAULT_STORED_VERSION_NUMBER";
    static constexpr const char *SettingSegue = "guideToSettingSegue";
    static constexpr int PageCount = 3;

    explicit GuideViewController(QObject *parent = nullptr);

    ScrollView *scrollView() const { return m_scrollView; }
    PageControl *pageControl() const { return m_pageControl; }
    QList<GuideImageView *> pages() const;

    void handleTap(GestureRecognizer *recognizer);
    void scrollViewDidScroll(ScrollView *scrollView) override;

    // The storyboard's segues of this scene: "guideToSettingSegue" presents
    // the set-up screen. False for an unknown identifier.
    bool performSegueWithIdentifier(const QString &identifier);

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPages();

    QPointer<ScrollView> m_scrollView;
    QPointer<PageControl> m_pageControl;
    QList<QPointer<GuideImageView>> m_pages;
};
