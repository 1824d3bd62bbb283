#pragma once

#include <QString>
#include <QTemporaryDir>

namespace lanyu::test {

// Sets what every test process needs before QApplication exists: the
// offscreen platform, the web engine's sandbox off when running as root, and
// software rendering.
void prepareProcessEnvironment();

// Where tests write what a person may want to look at (screenshots, logs).
QString outputDirectory();

// Whether this process has mapped a file whose name contains the text (a
// shared library, say), from /proc/self/maps.
bool isMapped(const QString &fileNamePart);

// A temporary sandbox home: LANYU_HOME and the XDG folders point into it for
// as long as it lives, and back to what they were afterwards.
class SandboxHome
{
public:
    SandboxHome();
    ~SandboxHome();
    SandboxHome(const SandboxHome &) = delete;
    SandboxHome &operator=(const SandboxHome &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[4];
};

} // namespace lanyu::test
