#pragma once

#include <QtGlobal>

namespace lanyu::test {

// The most this process held in memory from a starting point on: the
// kernel's high-water mark of its resident pages, reset when made. Every
// page touched counts, also one freed again right after, so a short peak
// between two looks is not missed, and what came before does not count.
class PeakMemory
{
public:
    // Resets the mark to what the process holds now (isAvailable() tells
    // whether the kernel let it).
    PeakMemory();
    bool isAvailable() const { return m_startKiB >= 0; }
    // The peak since, above what the process held at the start, in KiB.
    qint64 growthKiB() const;

private:
    qint64 m_startKiB = -1;
};

// The most another process has held in memory over its life, in KiB; -1
// when the kernel does not tell.
qint64 peakResidentKiBOf(qint64 pid);

} // namespace lanyu::test
