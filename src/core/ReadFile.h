#pragma once

#include "core/FileVersion.h"
#include "core/Outcome.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Reads a whole file that another program may have put in the library's place: only a
// regular file (or a symbolic link to one) is read, and opening never blocks, so a FIFO or a
// device under a library file's name cannot hang the program.
namespace ReadFile {

enum class Status { Read, Missing, Unreadable };

// A missing file and one that is there but cannot be read both fail; a writer treats them
// apart, since only the second holds something that writing would lose.
struct [[nodiscard]] Result
{
    Status status = Status::Read;
    QByteArray bytes;    // the content when read
    Outcome outcome;     // why it could not be read
    FileVersion version; // what was read (absent when missing); a writer replaces only that

    bool ok() const { return outcome.ok(); }
    const QString& why() const { return outcome.why(); }
    bool missing() const { return status == Status::Missing; }
    bool unreadable() const { return status == Status::Unreadable; }
};

Result read(const QString& path);

// Whether the file could be read now, without reading it: what a writer checks before it
// replaces a file, since a file that cannot be read is never written over.
Result check(const QString& path);

// Whether another program holds the file open for writing now, as an editor or a copy does
// between the first and the last of its writes. Where the system cannot tell, false.
bool isBeingWritten(const QString& path);
// Runs `hook` while isBeingWritten holds what it asks the system with, until set back to
// nothing: lets a test make another program open the file for writing right then.
void whileLeaseHeldForTests(std::function<void()> hook);

// Whether a writer may replace the file that `existing` describes. It may not when the file is
// there but cannot be read, and then says so in words that follow the file's name ("cannot be
// read (Permission denied), and ...").
Outcome mayReplace(const Result& existing);

} // namespace ReadFile
