#pragma once

#include "personal/about/AboutContents.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/ScrollView.h"
#include "ui/base/TessioBaseViewController.h"

#include <QList>
#include <QPointer>

class QLabel;

// About the paper: the introduction and, below it, the business contacts and
// the telephone line, whose tap offers the numbers in a sheet and dials the
// chosen one through the outside-link service. Built once, when loaded.
class AboutViewController : public TessioBaseViewController, public ActionSheetDelegate
{
    Q_OBJECT
public:
    static constexpr int kMargin = 10;

    explicit AboutViewController(QObject *parent = nullptr);
    // Takes a sheet still showing with it: the sheet calls back into the screen.
    ~AboutViewController() override;

    ScrollView *backScrollView() const { return m_backScrollView; }
    QLabel *text() const { return m_text; }
    QLabel *cooperationLabel() const { return m_cooperation; }
    QList<QLabel *> contactLabels() const;
    QLabel *telephoneLabel() const { return m_telephone; }
    ActionSheet *callSheet() const { return m_sheet; }
    const AboutContents &contents() const { return m_contents; }

    void clickTel();
    void actionSheet(ActionSheet *actionSheet, int buttonIndex) override;

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;

private:
    void buildPage();
    QLabel *addLineBelow(QWidget *above, const QString &text, const char *name);
    // Shows text in lines that fit the page and sizes the label to them.
    void setLines(QLabel *label, const QString &text) const;
    void applyColours();

    AboutContents m_contents;
    QPointer<ScrollView> m_backScrollView;
    QPointer<QLabel> m_text;
    QPointer<QLabel> m_cooperation;
    QList<QPointer<QLabel>> m_contacts;
    QPointer<QLabel> m_telephone;
    QPointer<ActionSheet> m_sheet;
};
