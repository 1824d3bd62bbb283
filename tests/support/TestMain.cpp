/*
 * Keeps a list of test classes that register during static initialization. main then sets up the
 * environment, builds the application, and runs each class with QTest in a fresh sandbox home. It
 * can be limited to the classes of one source file.
 */
#include "platform/core/Clock.h"
#include "platform/widgets/WebEngineModule.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <vector>

namespace {
struct Registration
{
    QString file;
    QString className;
    lanyu::test::TestFactory factory;
};

std::vector<Registration> &registrations()
{
    // A function-local static is built on first use, so registrations from other files' static
    // initializers never find an unbuilt list.
    static std::vector<Registration> list;
    return list;
}
} // namespace

bool lanyu::test::registerTest(const char *sourceFile, const char *className, TestFactory factory)
{
    // Only the base name is kept: "ui/NewsTest.cpp" is stored as "NewsTest", which is the form
    // matched against the first argument.
    registrations().push_back({QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName(),
                               QString::fromUtf8(className), std::move(factory)});
    return true;
}

int main(int argc, char *argv[])
{
    lanyu::test::prepareProcessEnvironment();
    WebEngineModule::prepareEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanyu-reader-tests"));
    QApplication::setApplicationVersion(QStringLiteral(LANYU_VERSION));

    QStringList args = QCoreApplication::arguments();
    QString onlyFile;
    // A first argument that does not start with '-' picks the file and is removed, so QTest is
    // left with only its own options.
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-'))) {
        onlyFile = args.at(1);
        args.removeAt(1);
    }

    int failures = 0;
    int ran = 0;
    for (const Registration &reg : registrations()) {
        if (!onlyFile.isEmpty() && reg.file != onlyFile)
            continue;
        ++ran;
        lanyu::test::SandboxHome home; // a fresh home for every test class
        std::unique_ptr<QObject> test(reg.factory());
        failures += QTest::qExec(test.get(), args);
        Clock::reset(); // a clock a test set and left is not the next class's
    }
    if (ran == 0) {
        qCritical("no test registered for \"%s\"", qPrintable(onlyFile));
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
