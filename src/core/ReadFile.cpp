#include "core/ReadFile.h"

#include "core/NativeFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>

namespace ReadFile {

namespace {

Result unreadable(const QString& why)
{
    return Result{Status::Unreadable, {}, Outcome::failed(why), FileVersion()};
}

Result missing()
{
    return Result{Status::Missing,
                  {},
                  Outcome::failed(QString::fromLocal8Bit(std::strerror(ENOENT))),
                  FileVersion::absent()};
}

const QString kNotAFile = QStringLiteral("It is not an ordinary file.");

std::function<void()> g_whileLeaseHeld;

// Opens path into `file` and stamps it; what to answer when that fails.
std::optional<Result> open(const QString& path, QFile& file, FileStamp* stamp)
{
    const NativeFile::Opening opening = NativeFile::openForReading(path, file);
    *stamp = opening.stamp;
    switch (opening.status) {
    case NativeFile::Opening::Status::Opened:
        return std::nullopt;
    case NativeFile::Opening::Status::Missing:
        return missing();
    case NativeFile::Opening::Status::NotAFile:
        return unreadable(kNotAFile);
    case NativeFile::Opening::Status::Failed:
        break;
    }
    return unreadable(opening.why);
}

} // namespace

Result check(const QString& path)
{
    QFile file;
    FileStamp stamp;
    return open(path, file, &stamp).value_or(Result{});
}

bool isBeingWritten(const QString& path)
{
    return NativeFile::isBeingWritten(path, g_whileLeaseHeld);
}

void whileLeaseHeldForTests(std::function<void()> hook)
{
    g_whileLeaseHeld = std::move(hook);
}

Outcome mayReplace(const Result& existing)
{
    if (!existing.unreadable())
        return {};
    return Outcome::failed(QStringLiteral("cannot be read (%1), and a file that cannot be read "
                                          "is never written over")
                               .arg(existing.why()));
}

Result read(const QString& path)
{
    // The stamp is taken before the bytes: a write that lands while they are read gives the
    // file a later stamp, so it is never taken for the version read.
    QFile file;
    FileStamp stamp;
    if (std::optional<Result> failed = open(path, file, &stamp))
        return std::move(*failed);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    FileVersion version = FileVersion::of(stamp, bytes);
    return Result{Status::Read, std::move(bytes), {}, std::move(version)};
}

} // namespace ReadFile
