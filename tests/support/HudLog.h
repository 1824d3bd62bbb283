#pragma once

#include "ui/hud/MRVTQCustomHUD.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace lanyu::test {

// The texts the message HUDs show while this lives, in order, however soon
// the HUD goes again: a check that polls the screen can miss a short one on a
// busy machine. With a host, only the HUDs shown in it or in its children.
class HudLog : public QObject
{
public:
    explicit HudLog(QWidget *host = nullptr)
        : m_host(host)
    {
        connect(HUDMessages::shared(), &HUDMessages::shown, this, [this](const QString &text, QWidget *in) {
            if (!m_host || (in && (in == m_host || m_host->isAncestorOf(in))))
                texts << text;
        });
    }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    void clear() { texts.clear(); }

    QStringList texts;

private:
    QPointer<QWidget> m_host;
};

} // namespace lanyu::test
