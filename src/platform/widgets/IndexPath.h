#pragma once

#include <QHashFunctions>
#include <QMetaType>

// A row (table) or item (collection) within a section.
struct IndexPath
{
    int section = 0;
    int row = 0;

    int item() const { return row; }
    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }

    friend bool operator==(const IndexPath &, const IndexPath &) = default;
    // clang-tidy 14 reads the comparison with 0 this makes as a null pointer.
    friend auto operator<=>(const IndexPath &, const IndexPath &) = default; // NOLINT(modernize-use-nullptr)
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section, path.row);
}

Q_DECLARE_METATYPE(IndexPath)
