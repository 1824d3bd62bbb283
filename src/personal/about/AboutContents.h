#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the about page shows, from the product's settings: the introduction,
// the business contacts and the telephone numbers.
struct AboutTelephone
{
    QString areaCode;
    QString number;

    // Area code first, nothing but the digits: what the sheet offers and dials.
    QString digits() const;
    // "tel:" and the digits.
    QUrl dialUrl() const;
};

struct AboutContents
{
    QString introduction;
    QStringList contactLines; // "mail（name）"
    QList<AboutTelephone> telephones;

    // "(area)first/second": one bracketed area code for numbers that share it.
    QString telephoneLine() const;
    QStringList telephoneDigits() const;

    static AboutContents fromSettings();
};
