#pragma once

#include "ui/hud/TransientView.h"

#include <QPointer>

class ImageView;
class QLabel;

// The toast: a short text such as the points award "积分+%ld", alone on one
// line (layout kind 1, what every caller uses), as a rich text on two lines,
// or beside an image (layout kind 0). It lives 1.25 s between a 0.25 s fade
// in and out. Showing it removes every message HUD (MRVTQCustomHUD) from the
// key window and the host; a plain toast in a host that already shows one
// updates that one instead of being added.
class MRCustomHUD : public TransientView
{
    Q_OBJECT
public:
    enum { LayoutImageAndText = 0, LayoutSingleLabel = 1 };

    // The nib "MRCustomHUD": builds the toast's widget tree (no parent yet).
    static MRCustomHUD *loadFromNib();

    // Shows the toast centred on host. kind is not read. With no host
    // nothing is shown. A toast that is not added (no host, or it updated an
    // older one) deletes itself later: hold it in a QPointer.
    void showHUDInView(QWidget *host, qint64 kind, const QString &text, qint64 layoutKind);
    // Fades the toast (and the one it updated) out and removes it.
    void dismiss() override;

    // Outlets of the nib.
    ImageView *customImage() const { return m_customImage; }
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *singleLabel() const { return m_singleLabel; }
    QWidget *backGroundView() const { return m_backGroundView; }

    // A rich text (Qt's HTML subset) shown on two lines instead of the plain
    // text; empty means none. Set it before showing, and pass an empty text.
    // Our own markup only: what comes from outside goes in the plain text.
    QString attributeStr() const { return m_attributeStr; }
    void setAttributeStr(const QString &richText) { m_attributeStr = richText; }

    MRCustomHUD *preHud() const { return m_preHud.data(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit MRCustomHUD(QWidget *parent = nullptr);
    // Shows text alone on one line, the toast as wide as the text needs on host.
    void showSingleText(const QString &text, QWidget *host);

    ImageView *m_customImage = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_singleLabel = nullptr;
    QWidget *m_backGroundView = nullptr;
    QString m_attributeStr;
    QPointer<MRCustomHUD> m_preHud;
};
