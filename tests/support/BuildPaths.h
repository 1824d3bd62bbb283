#pragma once

#include <QString>

// Where this build keeps what the tests start and read. The paths live in one
// generated unit rather than in macros on every compile line: a path on the
// command line differs between two clones of the tree, and ccache would then
// compile every test unit of a fresh clone again.
namespace lanyu::test::paths {

QString sourceDir();
QString sampleServer();
QString reader();
QString testOutputDefault();

} // namespace lanyu::test::paths
