#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// A reader's note on an article, text or voice.
struct Note
{
    int id = 0;
    qint64 articlesid = 0;
    QString content; // empty for a voice note
    QDateTime date;
    QString voiceNotePath; // bare file name of the recording; empty for a text note
    int count = 0;         // notes of the article, filled by the per-article listing
    QString articlesTitle; // filled by the per-article listing
};

Q_DECLARE_METATYPE(Note)
