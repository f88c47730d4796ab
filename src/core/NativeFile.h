#pragma once

#include "core/FileStamp.h"
#include "core/Outcome.h"

#include <QFile>
#include <QString>
#include <functional>

// What the file system itself is asked when the program reads and replaces its files: opening
// without ever waiting, which file is which (FileStamp::of and FileStamp::ofOpen), whether
// another program is writing a file, and sending written bytes to the disk. Each system has its
// own, in a folder of its own.
namespace NativeFile {

struct Opening
{
    enum class Status { Opened, Missing, NotAFile, Failed };
    Status status = Status::Failed;
    QString why;     // the system's words when Failed
    FileStamp stamp; // of the file opened, taken before anything of it is read
};

// Opens path for reading into `file` if it is an ordinary file (or a link to one). Never waits:
// a FIFO or a device in its place is NotAFile, and a link that leads nowhere is Failed.
Opening openForReading(const QString& path, QFile& file);

// Whether another program holds the file open for writing now. `whileAsking` runs while the
// program holds what it asked the system with (a test opens the file for writing right then).
// Where the system cannot tell, false.
bool isBeingWritten(const QString& path, const std::function<void()>& whileAsking);

// Whether the file at `path` can be replaced now: fails, in the system's words, while another
// program holds it open without letting others delete it (on Windows an editor, a virus
// scanner, a sync client or the indexer may, for a moment). Every other case is left to the
// replace itself.
Outcome canBeReplaced(const QString& path);

// The system's own words for an error number (errno, or on Windows GetLastError()).
QString systemWords(int error);

// Sends what was written to `file` to the disk, so that a disk that turns out full fails here
// and not after the rename. Fails in the system's words.
Outcome syncToDisk(QFileDevice& file);

} // namespace NativeFile
