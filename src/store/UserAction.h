/*
 * Declares a reader's action record, registered as a Qt metatype so that it can be held in a
 * QVariant.
 */
#pragma once

#include <QDateTime>
#include <QMetaType>

// A reader's action on an article.
struct UserAction
{
    UserAction() = default;
    UserAction(qint64 articleId, int type, const QDateTime &operationDate)
        : articleId(articleId)
        , type(type)
        , operationDate(operationDate)
    {}

    qint64 articleId = 0;
    int type = 0;
    QDateTime operationDate;
};

Q_DECLARE_METATYPE(UserAction)
