#pragma once

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

// Opening addresses outside the app: mail (mailto:), phone (tel:), web pages
// and the app-store address (http:, https:). Addresses come from the server
// and push messages, so only the allowed schemes are ever handed on; the app
// allows the scheme of its configured app-store address when it is another.
class OutsideLinks
{
public:
    virtual ~OutsideLinks() = default;

    // True when the address was handed to the system.
    bool openUrl(const QUrl &url);
    bool canOpenUrl(const QUrl &url) const;
    void allowScheme(const QString &scheme);

    static std::shared_ptr<OutsideLinks> shared(); // the desktop's, unless a test installed another
    static void setShared(std::shared_ptr<OutsideLinks> links);

protected:
    virtual bool hand(const QUrl &url) = 0;

private:
    mutable QMutex m_mutex;
    QSet<QString> m_schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                            QStringLiteral("tel")};
};

// Through QDesktopServices.
class DesktopLinks : public OutsideLinks
{
protected:
    bool hand(const QUrl &url) override;
};

// For tests: keeps the addresses instead of opening them.
class RecordingLinks : public OutsideLinks
{
public:
    QList<QUrl> opened() const;

protected:
    bool hand(const QUrl &url) override;

private:
    mutable QMutex m_recordMutex;
    QList<QUrl> m_opened;
};
