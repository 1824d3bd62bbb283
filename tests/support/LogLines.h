#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lanyu::test {

// The log lines of one category (of every one when none is named) while
// this lives, from any thread; the other categories' lines go on to the
// handler that was there before. It takes the lines whatever handler the
// log left installed (QTest's own expected-message check sees none once the
// app's log has been installed and removed). One at a time.
class LogLines
{
public:
    explicit LogLines(const char *category = nullptr);
    ~LogLines();
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    // The lines taken so far that hold text.
    QStringList with(const QString &text) const;
};

} // namespace lanyu::test
