#include "core/NativeFile.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileStamp fromStat(const struct stat& st)
{
    return FileStamp{true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

FileStamp FileStamp::of(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

FileStamp FileStamp::ofOpen(const QFileDevice& file)
{
    struct stat st;
    if (file.handle() < 0 || ::fstat(file.handle(), &st) != 0)
        return {};
    return fromStat(st);
}

namespace NativeFile {

Opening openForReading(const QString& path, QFile& file)
{
    using Status = Opening::Status;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // A symbolic link that leads nowhere is something that is there and cannot be read.
        if (err == ENOENT && !QFileInfo(path).isSymLink())
            return {Status::Missing, systemWords(err), {}};
        return {Status::Failed, systemWords(err), {}};
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {Status::NotAFile, {}, {}};
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {Status::Failed, file.errorString(), {}};
    }
    return {Status::Opened, {}, fromStat(st)};
}

bool isBeingWritten(const QString& path, const std::function<void()>& whileAsking)
{
    // A read lease is granted only on a file nobody has open for writing. It is given back at
    // once, so nobody who opens the file meanwhile ever waits for it. The owner of the file (or
    // root) may take one; anyone else learns nothing and reads on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Another program that opens the file for writing while the lease is held breaks it, and
    // the system tells the holder with a signal: SIGIO unless said otherwise, which ends a
    // program that does not handle it. SIGURG is ignored unless handled.
    bool writing = false;
    if (::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        writing = ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
        if (!writing) {
            if (whileAsking)
                whileAsking();
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        }
    }
    ::close(fd);
    return writing;
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Outcome canBeReplaced(const QString& path)
{
    // A rename replaces a file whoever has it open.
    Q_UNUSED(path);
    return {};
}

Outcome syncToDisk(QFileDevice& file)
{
    // File systems that allocate late report a full disk only when the data goes to the disk.
    // A file system that cannot sync at all says so with EINVAL or EROFS: nothing to wait for.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return Outcome::failed(systemWords(errno));
    return {};
}

} // namespace NativeFile
