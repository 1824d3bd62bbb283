#pragma once

#include <QProcess>
#include <QString>

#include <cstdio>
#include <memory>

// A real X display for tests that must see what a reader sees: the tests run
// offscreen, where some faults of the web engine never show. A test function
// starts with LANYU_ON_OWN_DISPLAY(display): run offscreen, it runs itself
// again in a child process shown on an X server of its own (Xvfb, on a free
// display number, kept for the test class) and passes or fails with it; in
// that child it goes on. Without Xvfb the test is skipped.
namespace lanyu::test {

class OwnDisplay
{
public:
    OwnDisplay();
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    // Whether this process shows its windows on an X display.
    static bool isShown();
    static bool canStart();

    struct Outcome
    {
        bool passed = false;
        QString output; // the child's, for a failure message
    };
    // Runs a test function (and data row) of this test file in a child
    // process on this display.
    Outcome run(const QString &sourceFile, const QString &function, const QString &dataTag);

private:
    bool start();

    std::unique_ptr<QProcess> m_server;
    QString m_display;
};

} // namespace lanyu::test

#define LANYU_ON_OWN_DISPLAY(display)                                                                                  \
    do {                                                                                                               \
        if (!lanyu::test::OwnDisplay::isShown()) {                                                                     \
            if (!lanyu::test::OwnDisplay::canStart())                                                                  \
                QSKIP("Xvfb is not installed");                                                                        \
            const lanyu::test::OwnDisplay::Outcome outcome =                                                           \
                (display).run(QStringLiteral(__FILE__), QString::fromLatin1(QTest::currentTestFunction()),             \
                              QString::fromLatin1(QTest::currentDataTag()));                                           \
            if (!outcome.passed)                                                                                       \
                std::fprintf(stderr, "%s\n", qPrintable(outcome.output));                                              \
            QVERIFY2(outcome.passed, "failed on its own display (its output is above)");                               \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)
