#pragma once

#include "platform/services/HttpClient.h"

#include <QString>
#include <QUrl>

// The application server's client: every command is a JSON document posted
// to one endpoint. The shared client carries "Accept: application/json";
// its requests never follow a redirect off the configured host and port.
class MRVTQHttpClient : public HttpClient
{
    Q_OBJECT
public:
    explicit MRVTQHttpClient(const QUrl &baseUrl, QObject *parent = nullptr);

    // Created once, on first use from any thread; lives on the main thread.
    static MRVTQHttpClient *shareClient();

    // http://<application host>:10082/reader-web/servlet/MyServlet.do, read
    // from the settings at each call (tests point it at their own server).
    static QUrl endpointUrl();
    // The client text every request body carries as "sign".
    static QString clientSign();
    // The limits of every server request, sign-in included: the shared
    // client's, with the idle time-out from the settings.
    static HttpLimits requestLimits();
};
