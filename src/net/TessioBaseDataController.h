#pragma once

#include "net/MRVTQHttpOperation.h"

#include <QJsonArray>
#include <QObject>
#include <QString>

// The base of every data controller: sends one command to the application
// server and calls the block exactly once, on the main thread, with a result
// or an error text (see MRVTQHttpOperation for "none" of each).
//
// The block is called even when the controller is gone by then; a block that
// touches a screen guards it (QPointer).
class TessioBaseDataController : public QObject
{
    Q_OBJECT
public:
    using ResultBlock = MRVTQHttpOperation::ResultBlock;

    explicit TessioBaseDataController(QObject *parent = nullptr);

    // The endpoint's address when the controller was made.
    QString hostUrl() const { return m_hostUrl; }
    void setHostUrl(const QString &url) { m_hostUrl = url; }

    // parameters: a "body" object with the command's fields, or empty for none.
    void sendHttpRequestWithMsgCode(int msgCode, const QJsonObject &parameters, ResultBlock block);
    void sendHttpRequestWithMsgCode(int msgCode, const QJsonObject &parameters, int resultType, ResultBlock block);

    // The rows of a list reply that a page keeps: the first pageSize, however
    // many the server sent.
    static QJsonArray rowsOfPage(const QJsonArray &rows, int pageSize);

private:
    QString m_hostUrl;
};
