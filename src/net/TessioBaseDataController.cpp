/*
 * Forwards each command to a new MRVTQHttpOperation, using the endpoint address read once at
 * construction, and trims list replies to one page.
 */
#include "net/TessioBaseDataController.h"

#include "net/MRVTQHttpClient.h"

TessioBaseDataController::TessioBaseDataController(QObject *parent)
    : QObject(parent)
    , m_hostUrl(MRVTQHttpClient::endpointUrl().toString())
{}

void TessioBaseDataController::sendHttpRequestWithMsgCode(int msgCode, const QJsonObject &parameters, ResultBlock block)
{
    // Without a result type, the block receives the reply body.
    sendHttpRequestWithMsgCode(msgCode, parameters, MRVTQHttpOperation::ResultBody, std::move(block));
}

void TessioBaseDataController::sendHttpRequestWithMsgCode(int msgCode, const QJsonObject &parameters, int resultType,
                                                          ResultBlock block)
{
    MRVTQHttpOperation().requestWithMsgCode(msgCode, parameters, resultType, std::move(block));
}

QJsonArray TessioBaseDataController::rowsOfPage(const QJsonArray &rows, int pageSize)
{
    // Example: 25 rows with pageSize 20 give the first 20, and 12 rows come back unchanged.
    if (rows.size() <= pageSize)
        return rows;
    QJsonArray page;
    for (int i = 0; i < pageSize; ++i)
        page.append(rows.at(i));
    return page;
}
