/*
 * Declares the Qt WebEngine backend: EngineProfile, EnginePage and EngineBackend implement the
 * app's WebProfile, WebPageBackend and WebEngineBackend. The engine types are only
 * forward-declared, so files that include this need no WebEngine headers.
 */
#pragma once

#include "platform/widgets/WebEngineBackend.h"

#include <QList>
#include <QPointer>

class QWebChannel;
class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;

// The profile every page shares: Qt WebEngine's default one, made with the
// first page, after the app's setup has named its own schemes (the engine takes
// scheme registrations only before its first object).
class EngineProfile : public WebProfile
{
public:
    ~EngineProfile() override;

    void addLocalScheme(const WebLocalScheme &scheme) override;
    void setRequestRedirect(RequestRedirect redirect) override;
    void clearHttpCache() override;
    QString cachePath() const override;

    QWebEngineProfile *engineProfile();

private:
    void installRedirect();

    // Null until engineProfile() first runs. Once set, it makes addLocalScheme refuse and lets
    // installRedirect act.
    QWebEngineProfile *m_profile = nullptr;
    // Schemes waiting for their handler until the profile exists.
    QList<WebLocalScheme> m_pendingSchemes;
    // Read in place by the interceptor through a pointer.
    RequestRedirect m_redirect;
    // Set once an interceptor is installed, which blocks a second one.
    QObject *m_interceptor = nullptr;
};

class EnginePage : public WebPageBackend
{
public:
    EnginePage(QWebEngineProfile *profile, WebPageEvents *events, QWidget *parent);
    ~EnginePage() override;

    QWidget *view() const override;
    QWidget *surface() const override;
    void setContent(const QByteArray &html, const QUrl &baseUrl) override;
    void load(const QUrl &url) override;
    void runJavaScript(const QString &script, WebScriptWorld world, ScriptCompletion completion) override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override;
    void goBack() override;
    void goForward() override;
    void reload() override;
    void stop() override;
    int historyCount() const override;
    void clearHistory() override;
    QUrl url() const override;
    QString title() const override;
    void setShowScrollBars(bool shows) override;
    void setBackgroundColor(const QColor &color) override;
    void setUserScript(const QString &name, const QString &source, WebScriptInjection injection,
                       WebScriptWorld world) override;
    void publishObject(const QString &name, QObject *object) override;

private:
    class Page;
    // A QPointer, because the parent widget may delete the view first.
    QPointer<QWebEngineView> m_view;
    // Owned here and deleted in the destructor before the view.
    Page *m_page = nullptr;
    // Made by the first publishObject call, as a child of the page.
    QWebChannel *m_channel = nullptr;
};

class EngineBackend : public WebEngineBackend
{
public:
    WebProfile *profile() override { return &m_profile; }
    std::unique_ptr<WebPageBackend> createPage(WebPageEvents *events, QWidget *parent) override;
    QString channelClientScript() const override;

private:
    // One profile shared by every page this backend creates.
    EngineProfile m_profile;
};
