/*
 * Helpers that turn sectioned articles into flat, numbered rows and a joined name string for the
 * store, and back again.
 */
#include "browsing/topics/SectionedArticles.h"

#include <QJsonArray>

namespace SectionedArticles {

QString joinNames(const QStringList &names)
{
    return names.isEmpty() ? QString() : names.join(QLatin1Char('-'));
}

QStringList splitNames(const QString &joined)
{
    return joined.isEmpty() ? QStringList() : joined.split(QLatin1Char('-'));
}

// Two sections of two and one articles come out with (sectionId, orderId) of (0,0), (0,1), (1,0).
ArticlesList numberAndFlatten(const QList<ArticlesList> &sections)
{
    ArticlesList flat;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const ArticlesList &section = sections.at(s);
        for (qsizetype i = 0; i < section.size(); ++i) {
            section.at(i)->sectionId = s;
            section.at(i)->orderId = i;
            flat << section.at(i);
        }
    }
    return flat;
}

QList<ArticlesList> groupBySection(const ArticlesList &rows, qsizetype sectionCount)
{
    QList<ArticlesList> sections(sectionCount);
    for (const ArticlesPtr &row : rows) {
        // With sectionCount 2, a row whose sectionId is 2 or -1 is dropped, as is a null row.
        if (row && row->sectionId >= 0 && row->sectionId < sectionCount)
            sections[row->sectionId] << row;
    }
    return sections;
}

} // namespace SectionedArticles
