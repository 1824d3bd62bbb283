/*
 * Reads the about page's introduction, contact list and telephones from the settings. It gives the
 * telephones as shown text, as dialable digits and as tel: addresses.
 */
#include "personal/about/AboutContents.h"

#include "platform/core/Settings.h"

#include <QVariantMap>

QString AboutTelephone::digits() const
{
    QString result;
    const QString written = areaCode + number;
    for (const QChar c : written) {
        // Only ASCII 0-9 are kept. Full-width digits, spaces, dashes and brackets are dropped, so
        // area "010" with number "8765-4321" gives "01087654321".
        if (c.isDigit() && c.unicode() < 0x80)
            result += c;
    }
    return result;
}

QUrl AboutTelephone::dialUrl() const
{
    // "tel:" without "//": a URL parser reads digits after "//" as a host, an
    // IPv4 address in decimal, and would dial 0.22.208.65.
    return QUrl(QStringLiteral("tel:") + digits());
}

QString AboutContents::telephoneLine() const
{
    QString line;
    QString shownArea;
    for (const AboutTelephone &phone : telephones) {
        if (!line.isEmpty())
            line += QLatin1Char('/');
        // Example: (010,111), (010,222), (021,333) give "(010)111/222/(021)333". An empty area
        // code gets no brackets and makes the next non-empty code show again.
        if (phone.areaCode != shownArea && !phone.areaCode.isEmpty())
            line += QLatin1Char('(') + phone.areaCode + QLatin1Char(')');
        shownArea = phone.areaCode;
        line += phone.number;
    }
    return line;
}

QStringList AboutContents::telephoneDigits() const
{
    QStringList result;
    for (const AboutTelephone &phone : telephones)
        result << phone.digits();
    return result;
}

AboutContents AboutContents::fromSettings()
{
    const Settings &settings = Settings::shared();
    AboutContents contents;
    contents.introduction = settings.string(Settings::AboutIntroduction);
    const QVariantList contacts = settings.value(Settings::AboutContacts).toList();
    for (const QVariant &entry : contacts) {
        const QVariantMap contact = entry.toMap();
        contents.contactLines << contact.value(QStringLiteral("mail")).toString() + QStringLiteral("（") +
                                     contact.value(QStringLiteral("name")).toString() + QStringLiteral("）");
    }
    const QVariantList phones = settings.value(Settings::AboutTelephones).toList();
    for (const QVariant &entry : phones) {
        const QVariantMap phone = entry.toMap();
        AboutTelephone telephone{phone.value(QStringLiteral("areaCode")).toString(),
                                 phone.value(QStringLiteral("number")).toString()};
        // A telephone with no digits would dial nothing, so it is dropped. This keeps telephones
        // and telephoneDigits in the same order, which the sheet's button indexes depend on.
        if (!telephone.digits().isEmpty())
            contents.telephones << telephone;
    }
    return contents;
}
