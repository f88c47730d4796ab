#pragma once

#include "core/AtomicWrite.h"

#include <QString>
#include <functional>
#include <utility>

// Another program's write, made to land once, exactly between the program's read of a file and
// its replace: right before the next replace compares the file with what was read.
struct OtherWriter
{
    explicit OtherWriter(std::function<void(const QString& path)> write)
    {
        AtomicWrite::beforeCompareForTests([write = std::move(write)](const QString& path) mutable {
            if (write)
                std::exchange(write, nullptr)(path);
        });
    }
    ~OtherWriter() { AtomicWrite::beforeCompareForTests(nullptr); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
};
