#include "platform/services/SpeechVoices.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

namespace {

// The varieties of Chinese an engine may name on their own.
bool isChinese(const QString &language)
{
    static const QStringList chinese{QStringLiteral("zh"),  QStringLiteral("cmn"), QStringLiteral("yue"),
                                     QStringLiteral("hak"), QStringLiteral("nan"), QStringLiteral("wuu"),
                                     QStringLiteral("gan"), QStringLiteral("hsn"), QStringLiteral("lzh")};
    return chinese.contains(language);
}

struct Tag
{
    QString language; // lower case; an extended subtag stands for itself ("zh-yue" is "yue")
    QString region;   // upper case, or empty
    QString family;   // "zh" for every Chinese variety, else the language
    QString variety;  // the spoken variety: "cmn" for a plain "zh" outside Hong Kong and Macao
};

Tag parse(const QString &text)
{
    const QStringList parts = QString(text).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    Tag tag;
    tag.language = parts.value(0).toLower();
    for (int i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (i == 1 && part.size() == 3 && part.at(0).isLetter() && tag.language == QLatin1String("zh"))
            tag.language = part.toLower();
        else if (tag.region.isEmpty() && (part.size() == 2 || (part.size() == 3 && part.at(0).isDigit())))
            tag.region = part.toUpper();
    }
    tag.family = isChinese(tag.language) ? QStringLiteral("zh") : tag.language;
    tag.variety = tag.language;
    if (tag.language == QLatin1String("zh"))
        tag.variety = tag.region == QLatin1String("HK") || tag.region == QLatin1String("MO") ? QStringLiteral("yue")
                                                                                             : QStringLiteral("cmn");
    return tag;
}

// 3 the same variety and region, 2 the same variety, 1 the same language, 0 none.
int closeness(const Tag &wanted, const Tag &voice)
{
    if (voice.family.isEmpty() || voice.family != wanted.family)
        return 0;
    if (voice.variety != wanted.variety)
        return 1;
    return voice.region == wanted.region ? 3 : 2;
}

} // namespace

QString SpeechVoices::choose(const QString &wanted, const QList<SpeechVoice> &voices)
{
    const Tag want = parse(wanted);
    QString chosen;
    int best = 0;
    for (const SpeechVoice &voice : voices) {
        const int score = closeness(want, parse(voice.language));
        if (score > best) {
            best = score;
            chosen = voice.name;
        }
    }
    return chosen;
}

QString SpeechVoices::languageOfName(const QString &voiceName)
{
    static const QHash<QString, QString> codes = [] {
        QHash<QString, QString> byName;
        for (int language = QLocale::C + 1; language <= QLocale::LastLanguage; ++language) {
            const auto value = QLocale::Language(language);
            const QString code = QLocale::languageToCode(value);
            if (!code.isEmpty())
                byName.insert(QLocale::languageToString(value).toLower(), code);
        }
        return byName;
    }();
    const QString name = voiceName.section(QLatin1Char('+'), 0, 0);
    const qsizetype open = name.indexOf(QLatin1String(" ("));
    if (open >= 0) {
        // "Chinese (Cantonese)": the variety in brackets is the more precise.
        const QString inside = name.mid(open + 2).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0);
        QString variety = codes.value(inside.trimmed().toLower());
        if (!variety.isEmpty())
            return variety;
    }
    return codes.value(name.left(open >= 0 ? open : name.size()).trimmed().toLower());
}
