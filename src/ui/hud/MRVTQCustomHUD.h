#pragma once

#include "ui/hud/TransientView.h"

#include <QImage>
#include <QPointer>

#include <functional>

class ImageView;
class QLabel;

// Tells whoever follows the app's messages (an assistive reader, a test) each
// text a message HUD puts on screen, a reused HUD's new text included: the
// HUD itself may be gone again before anyone looks.
class HUDMessages : public QObject
{
    Q_OBJECT
public:
    static HUDMessages *shared();

Q_SIGNALS:
    void shown(const QString &text, QWidget *host);

private:
    HUDMessages() = default;
};

// The message HUD: the kind's icon and mark, a one-line text, a fade in, a
// life in seconds and a fade out, optionally covering its host, and a block
// run once it has gone. Showing it removes every points toast (MRCustomHUD)
// from the host and the key window; a second message HUD for a host that
// already shows one updates that one instead of being added.
class MRVTQCustomHUD : public TransientView
{
    Q_OBJECT
public:
    // Kinds: 0 success, 1 notice, 3 failure; other values keep the nib's images.
    enum { Success = 0, Notice = 1, Failure = 3 };
    using DismissBlock = std::function<void(bool finished)>;

    // The nib "MRVTQCustomHUD": builds the HUD's widget tree (no parent yet).
    static MRVTQCustomHUD *loadFromNib();

    // For messages that belong to no screen: a HUD of the kind with the text
    // and life, centred on the key window and shown there. Null when there is
    // no key window.
    static MRVTQCustomHUD *showWithTitle(const QString &title, double dismissAfter, qint64 type);

    // Shows the HUD in host (the caller centres it first). When host already
    // holds a message HUD, that one is updated and re-timed and this one is
    // not added: it deletes itself later (hold it in a QPointer).
    void showInView(QWidget *host);
    // Fades the HUD (and the HUD it updated) out and removes it; its timer
    // calls it.
    void dismiss() override;

    // Outlets of the nib.
    ImageView *pic() const { return m_pic; }
    QLabel *title() const { return m_title; }
    QWidget *shadeView() const { return m_shadeView; }
    ImageView *bottomImage() const { return m_bottomImage; }

    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    // A null text keeps the nib's label text.
    QString titleStr() const { return m_titleStr; }
    void setTitleStr(const QString &text) { m_titleStr = text; }
    QImage picImage() const { return m_picImage; }
    void setPicImage(const QImage &image) { m_picImage = image; }
    // 0 (the default): fade in and out. Any other value: shown at once, no
    // timer, and dismiss() does nothing.
    qint64 animationType() const { return m_animationType; }
    void setAnimationType(qint64 type) { m_animationType = type; }
    bool isWithShade() const { return m_isWithShade; }
    void setIsWithShade(bool shade) { m_isWithShade = shade; }
    // Life after the fade-in, in seconds; 0 means 1.25.
    double dismissAfterWithTime() const { return m_dismissAfterWithTime; }
    void setDismissAfterWithTime(double seconds) { m_dismissAfterWithTime = seconds; }
    DismissBlock dismissBlock() const { return m_dismissBlock; }
    void setDismissBlock(DismissBlock block) { m_dismissBlock = std::move(block); }

    // The HUD already in the host that this one updated, if any.
    MRVTQCustomHUD *preHUD() const { return m_preHUD.data(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit MRVTQCustomHUD(QWidget *parent = nullptr);
    void applyImagesOfType();
    // Shows text in the title, the box as wide as the text needs on host.
    void showTitle(const QString &text, QWidget *host);
    void layoutBox(int width);

    ImageView *m_pic = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_shadeView = nullptr;
    ImageView *m_bottomImage = nullptr;
    qint64 m_type = 0;
    QString m_titleStr;
    QImage m_picImage;
    qint64 m_animationType = 0;
    bool m_isWithShade = false;
    double m_dismissAfterWithTime = 0;
    DismissBlock m_dismissBlock;
    QPointer<MRVTQCustomHUD> m_preHUD;
};
