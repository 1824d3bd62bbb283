#pragma once

#include <span>

class SqliteDatabase;

// The schema version of the store (PRAGMA user_version) and the ordered steps
// that bring a file from one version to the next.
namespace SchemaMigration {

// One step: brings a file of the version before it to its own (new columns
// with the values their stored rows need, new indexes). It runs in one
// transaction with its version bump; answering false, as a step does when
// one of its statements failed, leaves the file as it was before the step.
struct Step
{
    int version;
    bool (*migrate)(SqliteDatabase &db);
};

// Whether the steps are numbered 1, 2, 3... in their order.
constexpr bool inOrder(std::span<const Step> steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].version != int(i) + 1)
            return false;
    }
    return true;
}

// The file's version; 0 for a new file or one made before versions.
int versionOf(SqliteDatabase &db);

// Runs, in order, the steps above the file's version, each once; stops at
// the first that fails (logged). A file of a version above the last step's,
// written by a later release, is used as it is: no step runs and its version
// stays (logged). Answers the version the file is at.
int migrate(SqliteDatabase &db, std::span<const Step> steps);

} // namespace SchemaMigration
