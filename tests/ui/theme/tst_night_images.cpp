#include "platform/widgets/Images.h"
#include "support/BuildPaths.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/theme/BSThemeManager.h"
#include "ui/theme/ThemeImageNames.h"
#include "util/TQDocumentManager.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace lanyu::test;

namespace {

// The scales the app draws for (the phone screens it runs on).
constexpr int kScales[] = {1, 2, 3};

QString readSource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text between the parenthesis that opens at open and its partner.
QString argumentAt(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == u'(')
            ++depth;
        else if (text.at(i) == u')' && --depth == 0)
            return text.mid(open + 1, i - open - 1);
    }
    return {};
}

struct Ask
{
    QString where; // file:line
    QString name;
};

// Every whole image name the code under src/ spells out where it asks the
// theme for an image: the literals of each themeImageNamed(...) argument
// (a literal joined to another text with + is a part, not a name) or the
// text of the file's constant it names, and the settings rows' images from
// their item list. Names made up at run time are the theme's own warning's
// to catch (the screen tests and the reader's day by night see it).
QList<Ask> namesTheCodeAsksFor()
{
    QList<Ask> asks;
    const QString root = paths::sourceDir();
    static const QRegularExpression call(QStringLiteral("themeImageNamed\\s*\\("));
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\]*)\""));
    QDirIterator files(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("/src/ui/theme/")))
            continue;
        const QString text = readSource(path);
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const QString argument = argumentAt(text, match.capturedEnd() - 1);
            // Parts joined with +, or a name read from data (the settings
            // rows' item list, read below): no whole name in the code.
            if (argument.contains(u'+') || argument.contains(QLatin1String(".value(")))
                continue;
            const QString where = QStringLiteral("%1:%2")
                                      .arg(path.mid(root.size() + 1))
                                      .arg(text.left(match.capturedStart()).count(u'\n') + 1);
            for (auto l = literal.globalMatch(argument); l.hasNext();)
                asks.append({where, l.next().captured(1)});
            // A name kept in a constant of the file: its text.
            static const QRegularExpression identifier(
                QStringLiteral("^\\s*(?:QString::fromLatin1\\()?(\\w+)\\)?\\s*$"));
            const auto constant = identifier.match(argument);
            if (constant.hasMatch()) {
                const QRegularExpression definition(
                    QStringLiteral("\\b%1\\s*(?:=|\\{)\\s*(?:QStringLiteral\\()?\"([^\"]*)\"")
                        .arg(constant.captured(1)));
                const auto defined = definition.match(text);
                if (defined.hasMatch())
                    asks.append({where, defined.captured(1)});
            }
        }
    }
    // The settings rows name their images in their item list.
    const QString list = QStringLiteral("resources/settingMenuItem.json");
    const QJsonArray items = QJsonDocument::fromJson(readSource(root + u'/' + list).toUtf8()).array();
    for (const QJsonValue &item : items) {
        const QString name = item.toObject().value(QLatin1String("imageUrl")).toString();
        if (!name.isEmpty())
            asks.append({list, name});
    }
    return asks;
}

} // namespace

// The night package holds every image a screen asks the theme for, at every
// scale: the night lookup at scale 1 has no fallback, so a missing 1x file is
// a blank where a picture belongs.
class TestNightImages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanupTestCase()
    {
        Images::setScreenScale(0);
        QVERIFY(switchTheme(QStringLiteral("0")));
    }

    // The code asks only for listed names, so the list below is the whole
    // of what the package must hold.
    void theCodeAsksForListedNames()
    {
        const QList<Ask> asks = namesTheCodeAsksFor();
        // The scan finds the screens' asks: a literal, a constant, a settings row.
        QStringList names;
        for (const Ask &ask : asks)
            names << ask.name;
        for (const char *known :
             {"boardside_btn_delete", "BoardSide_note_btn_speak_play", "BoardSide_settings_icon_about"})
            QVERIFY2(names.contains(QLatin1String(known)), known);
        QStringList unlisted;
        for (const Ask &ask : asks) {
            if (!ThemeImageNames::isListed(ask.name))
                unlisted << ask.where + QStringLiteral(": ") + ask.name;
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("not in ThemeImageNames: ") + unlisted.join(", ")));
    }

    void nightPackageHoldsEveryListedImage_data()
    {
        QTest::addColumn<int>("scale");
        for (int scale : kScales)
            QTest::addRow("%dx", scale) << scale;
    }
    void nightPackageHoldsEveryListedImage()
    {
        QFETCH(int, scale);
        QVERIFY(switchTheme(QStringLiteral("1"))); // unpacks the app's own package
        Images::setScreenScale(scale);
        const QString folder = TQDocumentManager::getThemePath() + QStringLiteral("/1/");
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
        QStringList missing;
        for (const QString &name : ThemeImageNames::all()) {
            // The night file of this very scale, not a fallback to another
            // scale or to the day picture.
            const QPixmap image = BSThemeManager::themeImageNamed(name);
            if (!QFile::exists(folder + name + suffix) || image.isNull() || int(image.devicePixelRatio()) != scale)
                missing << name;
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("no night %1x file for: ").arg(scale) + missing.join(", ")));
    }
};

LANYU_TEST(TestNightImages)
#include "tst_night_images.moc"
