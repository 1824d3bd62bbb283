#pragma once

#include <QString>

#include <cstdio>

// A real X display for tests that must see what a reader sees: the tests run
// offscreen, where some faults of the web engine never show. A test function
// starts with LANYU_ON_OWN_DISPLAY(): run offscreen, it runs itself
// again in a child process shown on an X server of its own (Xvfb on a free
// display number, started by the child: LANYU_TEST_DISPLAY=xvfb) and passes
// or fails with it; in that child it goes on. Without Xvfb the test is
// skipped.
namespace lanyu::test {

class OwnDisplay
{
public:
    // Whether this process shows its windows on an X display.
    static bool isShown();
    static bool canStart();

    struct Outcome
    {
        bool passed = false;
        QString output; // the child's, for a failure message
    };
    // Runs a test function (and data row) of this test file in a child
    // process on an X display of its own.
    static Outcome run(const QString &sourceFile, const QString &function, const QString &dataTag);
};

} // namespace lanyu::test

#define LANYU_ON_OWN_DISPLAY()                                                                                         \
    do {                                                                                                               \
        if (!lanyu::test::OwnDisplay::isShown()) {                                                                     \
            if (!lanyu::test::OwnDisplay::canStart())                                                                  \
                QSKIP("Xvfb is not installed");                                                                        \
            const lanyu::test::OwnDisplay::Outcome outcome = lanyu::test::OwnDisplay::run(                             \
                QStringLiteral(__FILE__), QString::fromLatin1(QTest::currentTestFunction()),                           \
                QString::fromLatin1(QTest::currentDataTag()));                                                         \
            if (!outcome.passed)                                                                                       \
                std::fprintf(stderr, "%s\n", qPrintable(outcome.output));                                              \
            QVERIFY2(outcome.passed, "failed on its own display (its output is above)");                               \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)
