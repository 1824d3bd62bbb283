/*
 * Tests Log and DailyLogFile. Log::install takes a folder, a base name, a console switch, the
 * number of day files kept and optionally a colour mode, then routes the LOG_ macros and Qt
 * messages into a file per day. The tests check that secrets are masked, that lines carry their
 * place, level and category, and that old files are swept. They also cover console colours per
 * level, lines reaching disk before a kill, the roll into a new day's file, the default caches
 * folder, and a symlinked folder being replaced. Log::outsideText and outsideUrl are checked for
 * escaping, masking and cutting text into one bounded line.
 */
#include "platform/core/DailyLogFile.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "support/TestRegistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcLogTest, "lanyu.test.log")

namespace {
QString todaysFile(const QString &dir)
{
    // The file name is the base name, an underscore, the ISO date and ".log".
    return dir + QStringLiteral("/lanyu-reader_%1.log").arg(QDate::currentDate().toString(Qt::ISODate));
}

QString readAll(const QString &path)
{
    QFile file(path);
    // Gives an empty string when the file can't be opened, so content checks fail rather than
    // crash.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the day files of the folder hold, oldest first.
QString readDayFiles(const QString &dir)
{
    QString text;
    // Sorting by name is oldest first because ISO dates sort like text.
    const QStringList names = QDir(dir).entryList({QStringLiteral("lanyu-reader_*.log")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        text += readAll(QDir(dir).filePath(name));
    return text;
}
} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, so every test starts with no log installed.
    void cleanup() { Log::uninstall(); }

    void linesCarryTheirPlaceAndNeverASecret()
    {
        QTemporaryDir dir;
        // Folder, base name, no console, seven day files kept.
        Log::install({dir.path(), QStringLiteral("lanyu-reader"), false, 7});
        const QString password = QStringLiteral("pässwörd-42");
        Log::addSecret(password);
        // This app secret is never passed to addSecret, yet it must still be masked in the file.
        Settings::shared().setValue(Settings::WeixinAppSecret, QStringLiteral("0123456789abcdef0123456789abcdef"));

        LOG_ERROR("login failed for {} with {}", QStringLiteral("reader"), password);
        // The line of the LOG_ERROR call, which the file line must name.
        const int errorLine = __LINE__ - 1;
        qWarning("stored %s", qPrintable(password));
        const int warningLine = __LINE__ - 1;
        qCInfo(lcLogTest) << "secret" << Settings::shared().string(Settings::WeixinAppSecret);
        // A message from another thread must go through the same masking.
        QThread *other = QThread::create([&] { qCritical() << "from a thread:" << password; });
        other->start();
        other->wait();
        delete other;
        // "abc" is not a registered secret and must stay visible.
        LOG_DEBUG("a secret too short to mask: {}", "abc");
        Log::flush();

        const QString text = readAll(todaysFile(dir.path()));
        QVERIFY2(!text.contains(password), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("0123456789abcdef0123456789abcdef")));
        // Four masks: the password in the error, warning and thread lines, and the app secret in
        // the info line.
        QCOMPARE(text.count(QStringLiteral("****")), 4);
        QVERIFY(text.contains(QStringLiteral("[error] ")));
        QVERIFY(text.contains(QStringLiteral("tst_log.cpp:%1 ").arg(errorLine)));
        QVERIFY(text.contains(QStringLiteral("tst_log.cpp:%1 ").arg(warningLine)));
        // The calling function's name appears in the line too.
        QVERIFY(text.contains(QStringLiteral("linesCarryTheirPlaceAndNeverASecret")));
        QVERIFY(text.contains(QStringLiteral("[warning] ")));
        // The category name stands in brackets before the message.
        QVERIFY(text.contains(QStringLiteral("[lanyu.test.log] secret")));
        QVERIFY(text.contains(QStringLiteral("from a thread:")));
        QVERIFY(text.contains(QStringLiteral("short to mask: abc")));
        QCOMPARE(Log::directory(), dir.path());
    }

    void atMostSevenFilesAreKept()
    {
        QTemporaryDir dir;
        const QDate today = QDate::currentDate();
        // Ten empty day files aged one to ten days.
        for (int age = 1; age <= 10; ++age) {
            QFile old(
                dir.filePath(QStringLiteral("lanyu-reader_%1.log").arg(today.addDays(-age).toString(Qt::ISODate))));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        QFile unrelated(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(unrelated.open(QIODevice::WriteOnly));
        unrelated.close();

        Log::install({dir.path(), QStringLiteral("lanyu-reader"), false, 7});
        LOG_INFO("hello");
        Log::flush();
        QStringList logs = QDir(dir.path()).entryList({QStringLiteral("lanyu-reader_*.log")}, QDir::Files, QDir::Name);
        // Seven kept: today's new file plus ages one to six; ages seven to ten are removed.
        QCOMPARE(logs.size(), 7);
        QCOMPARE(logs.last(), QFileInfo(todaysFile(dir.path())).fileName());
        QCOMPARE(logs.first(), QStringLiteral("lanyu-reader_%1.log").arg(today.addDays(-6).toString(Qt::ISODate)));
        // Files not matching the day-file pattern are left alone.
        QVERIFY(unrelated.exists());
    }

    void consoleLinesWearTheColourOfTheirLevel()
    {
        QTemporaryDir dir;
        QTemporaryFile capture;
        QVERIFY(capture.open());
        // Flushed first so text already buffered doesn't land in the capture.
        std::fflush(stderr);
        // A copy of the real stderr, used to restore it after the capture.
        const int savedStderr = ::dup(2);
        ::dup2(capture.handle(), 2);
        // Colours::Always forces the colour codes even though stderr is now a file.
        Log::install({dir.path(), QStringLiteral("lanyu-reader"), true, 7, Log::Colours::Always});
        LOG_ERROR("error-line");
        LOG_WARN("warning-line");
        LOG_INFO("info-line");
        LOG_DEBUG("debug-line");
        LOG_VERBOSE("verbose-line");
        Log::flush();
        std::fflush(stderr);
        ::dup2(savedStderr, 2);
        ::close(savedStderr);

        capture.seek(0);
        const QByteArray out = capture.readAll();
        // 24-bit ANSI foreground codes; the info line also sets a black background.
        const QList<std::pair<QByteArray, QByteArray>> expected{
            {"error-line", "\033[38;2;255;0;0m"},
            {"warning-line", "\033[38;2;255;128;0m"},            // orange
            {"info-line", "\033[38;2;0;255;0m\033[48;2;0;0;0m"}, // green on black
            {"debug-line", "\033[38;2;59;107;0m"},               // dark green 0.2324, 0.4204, 0
        };
        for (const auto &[text, colour] : expected) {
            // Finds the start of the line holding the text; with no newline before it, lastIndexOf
            // gives -1 and the start is 0.
            const QByteArray line = out.mid(out.lastIndexOf('\n', out.indexOf(text)) + 1);
            QVERIFY2(line.startsWith(colour), line.left(40).toHex().constData());
        }
        const QByteArray verbose = out.mid(out.lastIndexOf('\n', out.indexOf("verbose-line")) + 1);
        // A verbose line has no colour code and begins with its bracket.
        QVERIFY(verbose.startsWith('['));
    }

    // Every line is in the day's file as it is said, information too: a
    // process killed right after it (kill -9, a crash) leaves it there.
    void aLineIsInTheFileAsSoonAsItIsSaid()
    {
        QTemporaryDir dir;
        QProcess writer;
        // The helper logs its lines and then prints "ready".
        writer.start(QStringLiteral(LANYU_LOG_WRITER_PATH), {dir.path()});
        QVERIFY(writer.waitForStarted());
        // Stops waiting early if the helper exits without printing anything.
        QVERIFY(QTest::qWaitFor([&] { return writer.canReadLine() || writer.state() != QProcess::Running; }, 60000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
        // SIGKILL leaves no chance for a flush at exit, so the lines must already be on disk.
        QCOMPARE(::kill(pid_t(writer.processId()), SIGKILL), 0);
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        // All day files are read, so a date change between the helper's write and this read cannot
        // hide the line.
        const QString text = readDayFiles(dir.path());
        QVERIFY2(text.contains(QStringLiteral("[info] ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("information before the kill")));
        QVERIFY(text.contains(QStringLiteral("information from Qt before the kill")));
    }

    // The first line of a later day goes into that day's file, made in the
    // home whatever stood at its place (said there first), and the oldest
    // files go, so that no more than the files kept stay.
    void aNewDayHasAFileOfItsOwn()
    {
        QTemporaryDir dir;
        using namespace std::chrono_literals;
        // Noon, so that a day on is the next date whatever the clock's changes.
        std::tm noon{};
        noon.tm_year = 2024 - 1900;
        // tm_mon counts from zero.
        noon.tm_mon = 4;
        noon.tm_mday = 1;
        noon.tm_hour = 12;
        // -1 lets mktime work out daylight saving itself.
        noon.tm_isdst = -1;
        const spdlog::log_clock::time_point now = spdlog::log_clock::from_time_t(std::mktime(&noon));
        std::vector<QString> notes;
        // Three day files kept. Notes collect the file's own messages, and none are expected after
        // opening.
        auto file = std::make_shared<DailyLogFile>(dir.path(), QStringLiteral("lanyu-reader"), 3, now, &notes);
        QVERIFY2(file->isOpen(), qPrintable(file->error()));
        QVERIFY(notes.empty());
        // Only the level and message are written, so the contents can be compared exactly.
        file->set_pattern("[%l] %v");
        // Four older day files, aged one to four days.
        for (int age = 1; age <= 4; ++age)
            QVERIFY(QFile(file->fileNameFor(now - age * 24h)).open(QIODevice::WriteOnly));
        const QString today = file->fileNameFor(now);
        const QString tomorrow = file->fileNameFor(now + 24h);
        // A non-empty folder takes the place of tomorrow's file name.
        QVERIFY(QDir().mkpath(tomorrow + QStringLiteral("/inside")));

        file->log(spdlog::details::log_msg(now, {}, "lanyu", spdlog::level::info, "today's line"));
        // A message stamped a day later makes the file roll over to tomorrow's name.
        file->log(spdlog::details::log_msg(now + 24h, {}, "lanyu", spdlog::level::info, "tomorrow's line"));

        QCOMPARE(readAll(today), QStringLiteral("[info] today's line\n"));
        const QString next = readAll(tomorrow);
        QVERIFY2(next.endsWith(QStringLiteral("[info] tomorrow's line\n")), qPrintable(next));
        // The warning about the folder is the first line of the new day's file.
        QVERIFY2(
            next.startsWith(QStringLiteral("[warning] a folder with something in it stood where %1").arg(tomorrow)),
            qPrintable(next));
        // The folder is moved aside under a ".damaged-1" suffix with its contents intact.
        QVERIFY(QFileInfo(tomorrow + QStringLiteral(".damaged-1/inside")).isDir());
        const QStringList kept =
            QDir(dir.path()).entryList({QStringLiteral("lanyu-reader_*.log")}, QDir::Files, QDir::Name);
        // With three kept, yesterday, today and tomorrow remain, and ages two to four are removed.
        QCOMPARE(kept, QStringList({QFileInfo(file->fileNameFor(now - 24h)).fileName(), QFileInfo(today).fileName(),
                                    QFileInfo(tomorrow).fileName()}));
    }

    void logFilesGoToTheCachesFolderByDefault()
    {
        // An empty folder selects the default, Logs under the caches folder.
        Log::install({QString(), QStringLiteral("lanyu-reader"), false, 7});
        QCOMPARE(Log::directory(), Sandbox::cachesDirectory() + QStringLiteral("/Logs"));
        LOG_WARN("into the caches");
        Log::flush();
        QVERIFY(readAll(todaysFile(Log::directory())).contains(QStringLiteral("into the caches")));
    }

    // A logs folder that is a link to a folder elsewhere goes as a link: the
    // sweep of old files deletes nothing there and the log writes nothing there.
    void oldFilesAreNeverSweptThroughALink()
    {
        QTemporaryDir outside;
        QStringList names;
        for (int age = 1; age <= 10; ++age) {
            names
                << QStringLiteral("lanyu-reader_%1.log").arg(QDate::currentDate().addDays(-age).toString(Qt::ISODate));
            QFile old(outside.filePath(names.last()));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        names.sort();
        const QString folder = Sandbox::cachesDirectory() + QStringLiteral("/Logs");
        // Clears the default folder so that a link can take its place.
        QVERIFY(Sandbox::removeTree(folder));
        QVERIFY(QFile::link(outside.path(), folder));

        Log::install({QString(), QStringLiteral("lanyu-reader"), false, 7});
        LOG_WARN("into the caches");
        Log::flush();
        // Exactly the ten old files remain outside: none were swept and no new file was written
        // there.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), names);
        // The link was replaced by a real folder that now holds the log.
        QVERIFY(!QFileInfo(folder).isSymLink());
        QVERIFY(readAll(todaysFile(folder)).contains(QStringLiteral("into the caches")));
    }

    void outsideTextFitsOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("澜屿晨报 1001") << 300 << QStringLiteral("澜屿晨报 1001");
        // Line breaks become backslash escapes, so the text stays on one line.
        QTest::newRow("line breaks") << QStringLiteral("a\nb\r\nc") << 300 << QStringLiteral(R"(a\nb\r\nc)");
        // Control characters, including NUL, DEL, NEL and ESC, are shown as \x escapes, so the ESC
        // of a terminal sequence is escaped too.
        QTest::newRow("control characters")
            << QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c\x7f\u0085\u001b[2J") << 300
            << QStringLiteral(R"(a\tb\x00c\x7f\x85\x1b[2J)");
        QTest::newRow("unicode line breaks")
            << QStringLiteral("a\u2028b\u2029") << 300 << QStringLiteral(R"(a\u{2028}b\u{2029})");
        // A lone surrogate is shown as '?'.
        QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b") << 300
                                        << QStringLiteral("a?b");
        // Backslashes are doubled so they can't be mistaken for escapes.
        QTest::newRow("backslash") << QStringLiteral(R"(C:\new)") << 300 << QStringLiteral(R"(C:\\new)");
        // Ten characters are kept, and 200000 - 10 = 199990 are counted after the cut.
        QTest::newRow("cut") << QString(200000, QLatin1Char('x')) << 10 << QStringLiteral("xxxxxxxxxx…[+199990 chars]");
        // Nine characters fit, but the escaped newline needs two more to reach 11, past 10, so it
        // is dropped whole and counted as one character.
        QTest::newRow("an escape is not split")
            << QStringLiteral("abcdefghi\n") << 10 << QStringLiteral("abcdefghi…[+1 chars]");
        // The emoji is two UTF-16 units, and 9 + 2 > 10, so the whole pair is dropped and counted
        // as 2.
        QTest::newRow("a pair is not split")
            << QStringLiteral("abcdefghi😀") << 10 << QStringLiteral("abcdefghi…[+2 chars]");
    }
    void outsideTextFitsOneLine()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QString, expected);
        QCOMPARE(Log::outsideText(text, maxChars), expected);
        // Only text that survives a UTF-8 round trip is checked through the byte overload, so not
        // the lone surrogate. Only the part before the cut is compared, because that overload
        // counts bytes.
        if (QString::fromUtf8(text.toUtf8()) == text) // the same from the text's bytes
            QCOMPARE(Log::outsideText(text.toUtf8(), maxChars).section(QStringLiteral("…[+"), 0, 0),
                     expected.section(QStringLiteral("…[+"), 0, 0));
    }

    // A secret is masked before the cut, so no part of it shows.
    void outsideTextMasksSecretsAcrossTheCut()
    {
        const QString secret = QStringLiteral("tok-5f1e9a77c0");
        Log::addSecret(secret);
        const auto forget = qScopeGuard([&] { Log::removeSecret(secret); });
        // Masking comes first: "sessionId=" (10) plus "****" (4) plus " a" makes 16, and 7 of "
        // and more" are counted.
        QCOMPARE(Log::outsideText(QStringLiteral("sessionId=") + secret + QStringLiteral(" and more"), 16),
                 QStringLiteral("sessionId=**** a…[+7 chars]"));
        // Cut at 12 bytes, the start of the secret would show if masking came after the cut.
        QVERIFY(!Log::outsideText(QByteArray("1234567") + secret.toUtf8(), 12).contains(QStringLiteral("tok-")));
    }

    // Only the start of a reply is decoded; the rest is counted.
    void outsideBytesAreCutWithoutDecodingThemAll()
    {
        const QByteArray reply = QByteArray("{\"ret\":0,\"title\":\"") + QString(2000000, QChar(0x6f9c)).toUtf8();
        const QString shown = Log::outsideText(reply, 20);
        // The prefix is 18 bytes and each 澜 is 3: 18 + 6000000 bytes in all, 18 + 6 shown, and
        // 5999994 counted.
        QCOMPARE(shown, QStringLiteral(R"({"ret":0,"title":"澜澜…[+5999994 bytes])"));
        // User info, query and fragment are dropped, and the newline is percent-encoded.
        QCOMPARE(Log::outsideUrl(QUrl(QStringLiteral("http://user:pw@news.example/a\nb?token=1#f"))),
                 QStringLiteral("http://news.example/a%0Ab"));
    }

    // Whatever a caller hands the log, one message stays one line of bounded length.
    void everyMessageIsOneBoundedLine()
    {
        QTemporaryDir dir;
        Log::install({dir.path(), QStringLiteral("lanyu-reader"), false, 7});
        // A line break followed by a forged level, then far more text than one line may hold.
        const QString field = QStringLiteral("标题\n[error] forged line\r\n") + QString(200000, QChar(0x6f9c));
        // noquote output from Qt must be escaped and cut as well.
        qCWarning(lcLogTest).noquote() << "server field:" << field;
        LOG_WARN("server field: {}", field);
        LOG_WARN("escaped field: {}", Log::outsideText(field));
        Log::flush();

        const QStringList lines = readAll(todaysFile(dir.path())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three lines, so the forged line never starts a line of its own.
        QCOMPARE(lines.size(), 3);
        for (const QString &line : lines) {
            // Each line stays close to MaxLineBytes whatever it was handed.
            QVERIFY(line.toUtf8().size() < Log::MaxLineBytes + 200);
            QVERIFY(line.contains(QStringLiteral(R"(标题\n[error] forged line\r\n)")));
        }
        // The Qt message is cut by bytes.
        QVERIFY(lines.at(0).endsWith(QStringLiteral(" bytes]")));
        // The text already passed through outsideText is cut to its default limit, counted in
        // characters.
        QVERIFY(lines.at(2).size() < Log::OutsideTextLimit + 200);
        QVERIFY(lines.at(2).endsWith(QStringLiteral(" chars]")));
    }
};

LANYU_TEST(TestLog)
#include "tst_log.moc"
