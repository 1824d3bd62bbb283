#pragma once

#include <QString>

// One comment on an article.
struct Comment
{
    QString dateTime; // as shown
    QString comment;
    QString userName;
    QString url;     // the commenter's picture
    int starNum = 0; // a rating; nothing shows it
};
