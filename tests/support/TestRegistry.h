#pragma once

#include <QObject>

#include <functional>

// Test classes register themselves with LANYU_TEST(Class). Each test folder
// builds one executable; its main runs every registered class, or only those
// of one source file when that file's base name is the first argument (that
// is how CTest runs the files of a folder in parallel).
namespace lanyu::test {

using TestFactory = std::function<QObject *()>;

bool registerTest(const char *sourceFile, const char *className, TestFactory factory);

} // namespace lanyu::test

#define LANYU_TEST(Class)                                                                                              \
    static const bool lanyuTestRegistered_##Class = ::lanyu::test::registerTest(__FILE__, #Class, [] {                 \
        return static_cast<QObject *>(new Class); /* NOLINT(bugprone-macro-parentheses): a type */                     \
    });
