#pragma once

#include "core/FileVersion.h"
#include "core/Outcome.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

// Replaces a file's content all at once: the bytes go to a temporary file that is renamed
// over the old one, so a crash, a kill or a full disk leaves either the old file or the
// new one, never a mix.
//
// Only the version of the file the caller read is replaced: right before the rename the file
// on disk is compared with `expected`, and when another program changed it meanwhile nothing
// is replaced (Step::Compare), so the caller can read it again and apply its change to what
// is there now.
namespace AtomicWrite {

enum class Step { None, Open, Write, Flush, Sync, Compare, Commit };

// Which step failed, for a caller that reports it by number; `outcome` says what went wrong.
struct [[nodiscard]] Result
{
    Step failedStep = Step::None;
    QFileDevice::FileError error = QFileDevice::NoError;
    Outcome outcome;
    // The version now on disk, when the write worked.
    FileVersion written;
    // From the end of the comparison to the end of the rename: the time another program's
    // write could still be replaced unseen.
    qint64 windowNs = 0;

    bool ok() const { return outcome.ok(); }
    const QString& why() const { return outcome.why(); }
    // The file was not what the caller read: another program changed, made or removed it.
    bool changedOnDisk() const { return failedStep == Step::Compare; }
};

Result replace(const QString& path, const QByteArray& bytes, const FileVersion& expected);

// The same, for a caller that needs only whether it worked and why not.
Outcome write(const QString& path, const QByteArray& bytes, const FileVersion& expected);

// Runs `hook` with the file's path right before the comparison of every later write, until set
// back to nothing: lets the tests make another program's write land between the program's read
// and its replace, exactly there.
void beforeCompareForTests(std::function<void(const QString& path)> hook);

// Makes every later write fail at `step` as if the system had refused it there, until set
// back to Step::None. Lets the tests walk each failure path without a full disk.
void failAtForTests(Step step);
// Until set back to -1, a write of more than `bytes` fails as on a full disk: a full disk for the
// tests on systems that cannot limit how far a process's files grow.
void limitSizeForTests(qint64 bytes);

} // namespace AtomicWrite
