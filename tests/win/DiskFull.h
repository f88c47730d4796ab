#pragma once

#include "core/AtomicWrite.h"

#include <QtGlobal>

// While alive, no file the program writes may be longer than `bytes`: writing more fails as on
// a full disk. Windows cannot limit how far a process's files grow, so the program's one write
// path is told to fail instead.
class DiskFull
{
public:
    explicit DiskFull(qint64 bytes) { AtomicWrite::limitSizeForTests(bytes); }
    ~DiskFull() { AtomicWrite::limitSizeForTests(-1); }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

    bool active() const { return true; }
};
