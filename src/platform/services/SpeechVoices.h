#pragma once

#include <QList>
#include <QString>

// A voice of the speech engine: its name and its language as a tag
// ("zh-TW", "cmn", "yue-HK"; empty when the engine does not know it).
struct SpeechVoice
{
    QString name;
    QString language;
};

namespace SpeechVoices {

// The voice to read text of the language `wanted` with: the first voice of
// exactly that tag; else the first of the same language and variety; else
// the first of the same language. Chinese counts its varieties as one
// language: "cmn" is Mandarin, "yue" Cantonese, and a plain "zh" means
// Mandarin unless its region is Hong Kong or Macao, where it means
// Cantonese. Empty when no voice speaks the language.
QString choose(const QString &wanted, const QList<SpeechVoice> &voices);

// The language tag of an engine voice named after its language in English,
// the way espeak-ng names them: "Chinese (Mandarin, latin as English)" gives
// "zh", "Chinese (Cantonese)+Max" gives "yue". Empty for any other name.
QString languageOfName(const QString &voiceName);

} // namespace SpeechVoices
