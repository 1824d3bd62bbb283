#include "platform/widgets/Storyboard.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Every scene the app opens by id is one the storyboard has. A screen opened
// by a misspelt id, or by the id of a class that never registered, opens
// nothing, and the reader sees a tap do nothing.
class TestScenes : public QObject
{
    Q_OBJECT

    // The ids written as text at the calls that open scenes, in the app's
    // sources: Storyboard::instantiate, instantiateViewControllerWithIdentifier
    // and the screens' own openScene / pushScene helpers.
    static QMap<QString, QStringList> openedSceneIds()
    {
        static const QRegularExpression call(
            QStringLiteral(R"re(\b(instantiate\w*|openScene|pushScene)\(\s*QStringLiteral\("(\w+)"\))re"));
        QMap<QString, QStringList> opened; // id -> files
        const QString root = QStringLiteral(LANYU_SOURCE_DIR "/src");
        QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.startsWith(root + QStringLiteral("/platform/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &m : call.globalMatch(text))
                opened[m.captured(2)].append(path.mid(root.size() + 1));
        }
        return opened;
    }

    // Opened by id, absent on purpose: their openers do nothing for now.
    static const QSet<QString> &absentOnPurpose()
    {
        static const QSet<QString> ids{
            // The personal centre, not built yet.
            QStringLiteral("BSIntegralViewController"),
            QStringLiteral("BSPersonalCenterViewController"),
            QStringLiteral("BSSystemLoginViewController"),
            QStringLiteral("VqSettingTableViewController"),
            // The drawer's two scenes, which no interface resource provides.
            QStringLiteral("navigation"),
            QStringLiteral("VqMenuViewController"),
        };
        return ids;
    }

private Q_SLOTS:
    void everyOpenedSceneIsRegistered()
    {
        const QMap<QString, QStringList> opened = openedSceneIds();
        // The scan sees the openers at all.
        for (const char *id : {"DetailViewController", "MRScanWebViewController", "SUNSlideSwitchDemoViewController"})
            QVERIFY2(opened.contains(QLatin1String(id)), id);

        const Storyboard storyboard;
        QStringList missing;
        QStringList builtSince;
        for (auto it = opened.cbegin(); it != opened.cend(); ++it) {
            const bool registered = storyboard.contains(it.key());
            if (!registered && !absentOnPurpose().contains(it.key()))
                missing << QStringLiteral("%1 (opened in %2)").arg(it.key(), it.value().join(QStringLiteral(", ")));
            if (registered && absentOnPurpose().contains(it.key()))
                builtSince << it.key();
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no such scene: ") + missing.join(QStringLiteral("; "))));
        QVERIFY2(builtSince.isEmpty(), qPrintable(QStringLiteral("registered now, so no longer absent on purpose: ") +
                                                  builtSince.join(QStringLiteral(", "))));
    }
};

LANYU_TEST(TestScenes)
#include "tst_scenes.moc"
