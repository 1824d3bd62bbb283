/*
 * Exercises assorted helpers: MD5 of text, JSON null as empty text, aspect-fill cropping and plain
 * scaling, solid images and text measuring, and the view controller owning a widget. It also
 * covers file and folder sizes, app folder paths and backup-exclusion marking. Each slot stands
 * alone. appFolders and backupExclusion work on the real file system, and appFolders wipes the
 * documents folder first.
 */
#include "platform/core/Sandbox.h"
#include "platform/widgets/ViewController.h"
#include "support/TestRegistry.h"
#include "util/Digest.h"
#include "util/HPCommon.h"
#include "util/ICloudBackUpTool.h"
#include "util/StringTools.h"
#include "util/TQDocumentManager.h"
#include "util/VqFileTools.h"
#include "util/VqImageTool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void md5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("ascii") << "http://127.0.0.1/a.jpg"
                               << "13dab0f2774fd3737020b6f196fcdf04";
        // The expected digest is computed from the literal's own bytes, so the function must hash
        // the same bytes the compiler stored for this text.
        QTest::newRow("utf-8") << "澜屿"
                               << QString::fromLatin1(
                                      QCryptographicHash::hash("澜屿", QCryptographicHash::Md5).toHex());
        // The explicit length 7 keeps the zero character and def inside the QString, so this row
        // fixes what the digest does at an embedded zero.
        QTest::newRow("stops at zero") << QString::fromUtf8("abc\0def", 7) << "900150983cd24fb0d6963f7d28e17f72";
    }
    void md5()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(createMD5ByString(text), digest);
    }

    void nullStrings()
    {
        const QJsonObject json{{"a", QJsonValue::Null}, {"b", "text"}, {"c", 3}};
        // Only a null becomes an empty text and other values pass through. A missing key stays
        // undefined rather than turning into an empty text.
        QCOMPARE(StringTools::parseNullString(json.value("a")), QJsonValue(""));
        QCOMPARE(StringTools::parseNullString(json.value("b")), QJsonValue("text"));
        QCOMPARE(StringTools::parseNullString(json.value("c")), QJsonValue(3));
        QVERIFY(StringTools::parseNullString(json.value("missing")).isUndefined());
    }

    void aspectFillCropsTheWiderSide()
    {
        // Four 50-pixel bands: only the middle two fit a 100×100 target.
        QImage wide(200, 100, QImage::Format_ARGB32);
        const QColor bands[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 100; ++y)
                wide.setPixelColor(x, y, bands[x / 50]);
        // A 200×100 source for a 100×100 target needs no scaling, and the middle columns 50 to 149
        // are kept. Output x 10 and 90 therefore read source x 60 (green) and 140 (blue).
        const QImage filled = VqImageTool::imageCompressForSize(wide, QSize(100, 100));
        QCOMPARE(filled.size(), QSize(100, 100));
        QCOMPARE(filled.pixelColor(10, 50), QColor(Qt::green));
        QCOMPARE(filled.pixelColor(90, 50), QColor(Qt::blue));

        QImage tall = wide.transformed(QTransform().rotate(90));
        // Rotated, the bands run top to bottom on a 100×200 image. Scaling by 0.5 gives 50×100,
        // and keeping rows 25 to 74 puts output y 5 at scaled row 30 (green) and y 45 at row 70
        // (blue).
        const QImage filledTall = VqImageTool::imageCompressForSize(tall, QSize(50, 50));
        QCOMPARE(filledTall.size(), QSize(50, 50));
        QCOMPARE(filledTall.pixelColor(25, 5), QColor(Qt::green));
        QCOMPARE(filledTall.pixelColor(25, 45), QColor(Qt::blue));

        // A target equal to the source size keeps every pixel; the result differs only by
        // conversion to the output's format.
        QCOMPARE(VqImageTool::imageCompressForSize(wide, QSize(200, 100)), wide.convertToFormat(filled.format()));
    }

    void scalingFailuresGiveNoImage()
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // ignoreMessage also fails the test if the warning never arrives, so each failing call
        // must log it.
        QTest::ignoreMessage(QtWarningMsg, "scale image fail");
        QVERIFY(VqImageTool::imageCompressForSize(image, QSize(0, 10)).isNull());
        QTest::ignoreMessage(QtWarningMsg, "scale image fail");
        QVERIFY(VqImageTool::imageCompressForSize(QImage(), QSize(10, 10)).isNull());

        // scaleToSize stretches without keeping the aspect ratio: 10×10 becomes 30×5, and the far
        // corner stays red.
        const QImage stretched = VqImageTool::scaleToSize(image, QSize(30, 5));
        QCOMPARE(stretched.size(), QSize(30, 5));
        QCOMPARE(stretched.pixelColor(29, 4), QColor(Qt::red));
    }

    void solidImageAndTextSize()
    {
        const QImage image = HPCommon::getBackGroundImageWithSize(QSizeF(3.9, 2.2), QColor(10, 20, 30, 128));
        // Fractional sizes are cut, not rounded: 3.9 × 2.2 gives 3 × 2, and the colour keeps its
        // alpha of 128.
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.pixelColor(2, 1), QColor(10, 20, 30, 128));

        QFont font;
        font.setPixelSize(16);
        const QString text = QString::fromUtf8("澜屿晨报，一份城市的报纸。").repeated(6);
        const QSizeF oneLine = HPCommon::getSizeWithFont(font, QSizeF(10000, 10000), QStringLiteral("澜屿"));
        const QSizeF wrapped = HPCommon::getSizeWithFont(font, QSizeF(200, 10000), text);
        QVERIFY(wrapped.width() <= 200);
        QVERIFY2(wrapped.height() >= 3 * oneLine.height(), "a long text wraps onto several lines");
        // With a height bound smaller than the wrapped text needs, the answer is exactly that
        // bound, 40.
        QCOMPARE(HPCommon::getSizeWithFont(font, QSizeF(200, 40), text).height(), 40.0);
    }

    void owningScreen()
    {
        ViewController controller;
        QWidget *root = controller.view();
        auto *box = new QWidget(root);
        auto *label = new QWidget(box);
        QCOMPARE(HPCommon::getViewControllerWithView(label), &controller);
        QCOMPARE(HPCommon::getViewControllerWithView(box), &controller);
        QCOMPARE(HPCommon::getViewControllerWithView(root), nullptr); // starts at the superview
        QWidget orphan;
        // A widget with no controller above it gives nullptr, as does a null pointer.
        QCOMPARE(HPCommon::getViewControllerWithView(&orphan), nullptr);
        QCOMPARE(HPCommon::getViewControllerWithView(nullptr), nullptr);
    }

    void sizesOnDisk()
    {
        QTemporaryDir dir;
        QCOMPARE(VqFileTools::fileSizeAtPath(dir.filePath("missing")), qint64(0));
        QCOMPARE(VqFileTools::folderSizeAtPath(dir.filePath("missing")), 0.0f);
        QFile file(dir.filePath("one.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1048576, 'x'));
        file.close();
        QCOMPARE(VqFileTools::fileSizeAtPath(file.fileName()), qint64(1048576));
        // Folder size is in MiB as a float: 1048576 bytes gives 1.0, so the folder's own entry is
        // not counted.
        QCOMPARE(VqFileTools::folderSizeAtPath(dir.path()), 1.0f);

        QVERIFY(QDir(dir.path()).mkpath("a/b"));
        QFile deep(dir.filePath("a/b/half.bin"));
        QVERIFY(deep.open(QIODevice::WriteOnly));
        deep.write(QByteArray(524288, 'y'));
        deep.close();
        const qint64 folders = QFileInfo(dir.filePath("a")).size() + QFileInfo(dir.filePath("a/b")).size();
        // Subfolders a and b count with their own entry sizes, read from disk rather than fixed.
        // The expected total is 1048576 + 524288 = 1572864 bytes of files plus those two, divided
        // by 1048576.
        QCOMPARE(VqFileTools::folderSizeAtPath(dir.path()), float(1572864 + folders) / 1048576.0f);
    }

    void appFolders()
    {
        const QString documents = Sandbox::documentsDirectory();
        // Wiping the documents folder first makes each getter create its folders. It also removes
        // a BS file left by an earlier run's blocker step.
        QDir(documents).removeRecursively();
        const QString failed = TQDocumentManager::getFailedIntegeralPath();
        QCOMPARE(failed, documents + "/BS/BSFailedIntegeralNote");
        // The BS folder is created, but the failed-note file itself is not.
        QVERIFY(QFileInfo(documents + "/BS").isDir());
        QVERIFY(!QFileInfo::exists(failed));
        QCOMPARE(TQDocumentManager::getMenuItemPath(), documents + "/BS/BSMenuItems");
        QCOMPARE(TQDocumentManager::getThemePath(), documents + "/Theme");
        QVERIFY(QFileInfo(documents + "/Theme").isDir());
        QCOMPARE(TQDocumentManager::imageCachePath(), Sandbox::cachesDirectory() + "/com.corvantEC.tessio.imgCache");
        QCOMPARE(TQDocumentManager::tessoGetCache(), Sandbox::cachesDirectory());

        // A file where the folder belongs: the path is answered anyway, the
        // caller's write fails.
        QDir(documents + "/BS").removeRecursively();
        // A plain file named BS now occupies the folder's path, so the folder cannot be created.
        QFile blocker(documents + "/BS");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(TQDocumentManager::getMenuItemPath(), documents + "/BS/BSMenuItems");
        QFile write(TQDocumentManager::getMenuItemPath());
        QVERIFY(!write.open(QIODevice::WriteOnly));
    }

    void backupExclusion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pemlo.sqlite");
        // Marking a path that does not exist yet fails and logs this warning; the ^ anchors the
        // match at the message's start.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error excluding pemlo.sqlite from backup"));
        QVERIFY(!ICloudBackUpTool::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(path)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!ICloudBackUpTool::isExcludedFromBackup(path));
        QVERIFY(ICloudBackUpTool::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(path)));
        QVERIFY(ICloudBackUpTool::isExcludedFromBackup(path));
        // Folders can be marked as well as files.
        QVERIFY(ICloudBackUpTool::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(dir.path())));
        QVERIFY(ICloudBackUpTool::isExcludedFromBackup(dir.path()));
    }
};

LANYU_TEST(TestUtilities)
#include "tst_utilities.moc"
