#pragma once

#include "reading/FontSizeSettingView.h"
#include "reading/PopoverMoreView.h"
#include "reading/ShareView.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DetailViewController;
#include "reading/NCSubMenuOperationBackGroundView.h"

// The reading page's bottom panels, each in its slide-in container made on
// first use and kept: the share targets (menu type 1), the "more" panel (2)
// and the font panel (5); the note panel (3) and the voice bar (4) come
// through toggle() from the page's notes. At most one is open; showMenuType
// names it.
//
// The first tap on the share button in an app version earns points type 52.
class DetailPanels : public QObject, public ShareDelegate, public PopoverMoreDelegate, public FontSizeSettingViewDlegate
{
    Q_OBJECT
public:
    enum MenuType { NoMenu = 0, ShareMenu = 1, MoreMenu = 2, NoteMenu = 3, RecordMenu = 4, FontSizeMenu = 5 };

    explicit DetailPanels(DetailViewController *page);

    // User-defaults key of the first-share points' once-per-version flag.
    static QString shareVersionKey()
    {
        return QStringLiteral("MRVTQ_DEFAULT_STORED_DETAILVIEWCONTROLLER_APPERA_VERSION");
    }

    int showMenuType() const { return m_showMenuType; }
    NCSubMenuOperationBackGroundView *shareBackView() const { return m_shareBackView; }
    NCSubMenuOperationBackGroundView *moreBackView() const { return m_moreBackView; }
    NCSubMenuOperationBackGroundView *changeFontBackView() const { return m_changeFontBackView; }
    ShareView *shareView() const;
    PopoverMoreView *moreView() const;
    FontSizeSettingView *fontSizeView() const;

    // The share button: opens or closes the share panel.
    void share();
    void clickMore();
    void goSetFontSize(PopoverMoreView *view) override;
    void writeNote(PopoverMoreView *view) override;

    // Opens the panel of `type` (made by `make` on first use, in a container
    // kept for the page's life) and answers true, or closes it when it is the
    // one open. Every close resets showMenuType; a container given
    // `customHide` is in custom mode and that block, run after the reset,
    // closes its panel itself.
    bool toggle(int type, QPointer<NCSubMenuOperationBackGroundView> &container, const std::function<QWidget *()> &make,
                const std::function<void()> &customHide = {});

    // ShareDelegate, PopoverMoreDelegate, FontSizeSettingViewDlegate: on to
    // the page's parts.
    void sendMail(ShareView *view) override;
    void changeReadLater(PopoverMoreView *view) override;
    void changeCollect(PopoverMoreView *view) override;
    void fontSliderValueChange(FontSizeSettingView *view) override;

private:
    void whenClickShare();

    DetailViewController *m_page;
    int m_showMenuType = NoMenu;
    QPointer<NCSubMenuOperationBackGroundView> m_shareBackView;
    QPointer<NCSubMenuOperationBackGroundView> m_moreBackView;
    QPointer<NCSubMenuOperationBackGroundView> m_changeFontBackView;
};
