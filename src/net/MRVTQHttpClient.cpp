/*
 * Sets up the app server's `HttpClient`: a JSON Accept header, the endpoint and the sign from the
 * settings, and a time-out taken from the settings again on every `shareClient` call.
 */
#include "net/MRVTQHttpClient.h"

#include "platform/core/Settings.h"

#include <QCoreApplication>

MRVTQHttpClient::MRVTQHttpClient(const QUrl &baseUrl, QObject *parent)
    : HttpClient(baseUrl, parent)
{
    setDefaultHeader("Accept", "application/json");
}

MRVTQHttpClient *MRVTQHttpClient::shareClient()
{
    // The lambda runs once, guarded by C++ static initialisation; without an application object
    // the client stays on the thread that created it.
    static MRVTQHttpClient *client = [] {
        auto *c = new MRVTQHttpClient(endpointUrl());
        if (QCoreApplication::instance())
            c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    // Set on every call, so a changed time-out setting applies from the next request on.
    client->setTimeoutMs(Settings::shared().requestTimeoutMs());
    return client;
}

QUrl MRVTQHttpClient::endpointUrl()
{
    return Settings::shared().appServerUrl(QStringLiteral("/reader-web/servlet/MyServlet.do"));
}

QString MRVTQHttpClient::clientSign()
{
    return Settings::shared().string(Settings::Sign);
}

HttpLimits MRVTQHttpClient::requestLimits()
{
    return shareClient()->limits();
}
