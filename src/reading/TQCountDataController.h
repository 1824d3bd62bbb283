#pragma once

#include "net/TessioBaseDataController.h"
#include "store/Articles.h"

// The app's one hit counter (command 1217): an article read or shared, an
// advert page opened. Answers are ignored.
class TQCountDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    enum CountType : qint64 { Read = 0, Shared = 1 };

    // Made on first use, once, from any thread; lives as long as the application.
    static TQCountDataController *share();

    void countArticle(const ArticlesPtr &article, qint64 type);
    void countAd(qint64 advertId);

private:
    using TessioBaseDataController::TessioBaseDataController;
    void count(qint64 id, qint64 type);
};
