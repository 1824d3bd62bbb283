#pragma once

#include "store/ArticlesHelper.h"

#include <QTest>

// The stored row of an article, read through the store's queue (null when
// there is none).
inline ArticlesPtr storedArticle(qint64 id)
{
    ArticlesPtr row;
    bool done = false;
    ArticlesHelper().findArticlesById(id, Store::noOwner, [&](const ArticlesPtr &r) {
        row = r;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qFatal("store lookup did not answer");
    return row;
}

// Runs one statement on the store's queue; true when it succeeded.
inline bool runSql(const QString &sql)
{
    bool done = false;
    bool ok = false;
    ArticlesHelper().operationWithSql(sql, {}, Store::noOwner, [&](bool result) {
        ok = result;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }) && ok;
}
