#include "core/AtomicWrite.h"

#include "core/FileStamp.h"
#include "core/NativeFile.h"
#include "core/ReadFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace AtomicWrite {

namespace {

Step g_failAt = Step::None;
qint64 g_sizeLimit = -1;
std::function<void(const QString&)> g_beforeCompare;

Result failure(Step step, QFileDevice::FileError error, const QString& text)
{
    // The user is always told something, even when the system gave no words.
    Result result;
    result.failedStep = step;
    result.error = error == QFileDevice::NoError ? QFileDevice::WriteError : error;
    result.outcome = Outcome::failed(text.isEmpty() ? QStringLiteral("Unknown error") : text);
    return result;
}

bool injected(Step step)
{
    return g_failAt == step;
}

// Whether the file at `path` is still the version `expected`; read only when its stamp cannot
// tell.
bool isOnDisk(const FileVersion& expected, const QString& path)
{
    switch (expected.kind()) {
    case FileVersion::Kind::Unknown:
        return false;
    case FileVersion::Kind::Any:
        return true;
    case FileVersion::Kind::Absent:
        // A link that leads nowhere is something there too.
        return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    case FileVersion::Kind::Present:
        break;
    }
    // A file another program is still writing is not yet the version anyone can replace: the
    // rest of its writes would go to the file the rename unlinks.
    if (ReadFile::isBeingWritten(path))
        return false;
    const FileStamp now = FileStamp::of(path);
    if (expected.sureByStamp(now))
        return true;
    if (!now.exists || now.size != expected.stamp().size)
        return false;
    const ReadFile::Result read = ReadFile::read(path);
    return read.ok() && expected.holds(read.bytes);
}

// Other programs (a virus scanner, a sync client, the indexer) hold a file for a moment after
// it changes. The replace waits that long for them to let go, and no longer.
constexpr int kHeldWaitMs = 1000;
constexpr int kHeldPollMs = 25;

Outcome waitUntilReplaceable(const QString& path)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        Outcome released = NativeFile::canBeReplaced(path);
        if (released.ok())
            return released;
        // Another program writing it is a change under way, which the comparison tells.
        if (ReadFile::isBeingWritten(path))
            return {};
        if (waited.hasExpired(kHeldWaitMs))
            return released;
        QThread::msleep(kHeldPollMs);
    }
}

QString injectedText()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

} // namespace

Result replace(const QString& path, const QByteArray& bytes, const FileVersion& expected)
{
    QSaveFile file(path);
    // Never fall back to writing the file in place: that would truncate it first.
    file.setDirectWriteFallback(false);
    if (injected(Step::Open))
        return failure(Step::Open, QFileDevice::OpenError, injectedText());
    if (!file.open(QIODevice::WriteOnly))
        return failure(Step::Open, file.error(), file.errorString());

    // After a failure the temporary file is dropped and the old file stays as it was.
    const auto cancel = [&file](Step step, QFileDevice::FileError error, const QString& text) {
        file.cancelWriting();
        return failure(step, error, text);
    };
    if (injected(Step::Write) || (g_sizeLimit >= 0 && bytes.size() > g_sizeLimit))
        return cancel(Step::Write, QFileDevice::WriteError, injectedText());
    if (file.write(bytes) != bytes.size())
        return cancel(Step::Write, file.error(), file.errorString());

    // QSaveFile keeps small writes in a buffer that only commit() flushes, and commit() then
    // renames the temporary file over the old one even when that flush failed: on a full disk
    // the old file would be replaced by an empty or cut one. Flush here, where a failure can
    // still cancel.
    if (injected(Step::Flush))
        return cancel(Step::Flush, QFileDevice::WriteError, injectedText());
    if (!file.flush())
        return cancel(Step::Flush, file.error(), file.errorString());

    // commit() ignores a failed sync, so sync here, where a failure can still cancel.
    if (injected(Step::Sync))
        return cancel(Step::Sync, QFileDevice::WriteError, injectedText());
    if (const Outcome synced = NativeFile::syncToDisk(file); !synced.ok())
        return cancel(Step::Sync, QFileDevice::WriteError, synced.why());

    if (const Outcome released = waitUntilReplaceable(path); !released.ok())
        return cancel(Step::Commit, QFileDevice::RenameError, released.why());

    if (g_beforeCompare)
        g_beforeCompare(path);
    // Everything slow is done: from here to the rename the window is as short as it can be.
    if (!isOnDisk(expected, path))
        return cancel(Step::Compare, QFileDevice::RenameError,
                      QStringLiteral("another program changed it since it was read"));
    QElapsedTimer window;
    window.start();

    if (injected(Step::Commit))
        return cancel(Step::Commit, QFileDevice::RenameError, injectedText());
    // The program's own writes are known by the stamp of the temporary file that the rename
    // puts in place, taken before it is there: nothing another program writes can pass for it.
    // A system that tells that stamp only once the file is closed is asked right after.
    FileStamp stamp = FileStamp::ofOpen(file);
    FileStamp::noteOwnWrite(stamp);
    if (!file.commit())
        return failure(Step::Commit, file.error(), file.errorString());
    const qint64 windowNs = window.nsecsElapsed();
    if (!stamp.exists) {
        stamp = FileStamp::of(path);
        FileStamp::noteOwnWrite(stamp);
    }
    Result done;
    done.written = FileVersion::of(stamp, bytes);
    done.windowNs = windowNs;
    return done;
}

Outcome write(const QString& path, const QByteArray& bytes, const FileVersion& expected)
{
    return replace(path, bytes, expected).outcome;
}

void beforeCompareForTests(std::function<void(const QString& path)> hook)
{
    g_beforeCompare = std::move(hook);
}

void failAtForTests(Step step)
{
    g_failAt = step;
}

void limitSizeForTests(qint64 bytes)
{
    g_sizeLimit = bytes;
}

} // namespace AtomicWrite
