#pragma once

#include <QMetaType>
#include <QString>

// A source grouping of channels.
struct Sources
{
    int id = 0;
    QString name;
    QString channels;
    bool isSelected = false;
};

Q_DECLARE_METATYPE(Sources)
