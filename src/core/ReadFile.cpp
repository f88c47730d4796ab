#include "core/ReadFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

} // namespace

namespace {

#ifdef Q_OS_UNIX
// Opens path for reading if it is a regular file; the descriptor or -1 with *result set.
int openRegular(const QString& path, Result* result)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // A symbolic link that leads nowhere is something that is there and cannot be read.
        *result = err == ENOENT && !QFileInfo(path).isSymLink()
                      ? missing()
                      : unreadable(QString::fromLocal8Bit(std::strerror(err)));
        return -1;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *result = unreadable(kNotAFile);
        return -1;
    }
    *result = Result{};
    return fd;
}
#endif

} // namespace

Result check(const QString& path)
{
#ifdef Q_OS_UNIX
    Result result;
    const int fd = openRegular(path, &result);
    if (fd >= 0)
        ::close(fd);
    return result;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? unreadable(kNotAFile) : missing();
    if (!info.isFile())
        return unreadable(kNotAFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    return Result{};
#endif
}

bool isBeingWritten(const QString& path)
{
#ifdef Q_OS_LINUX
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
            if (g_whileLeaseHeld)
                g_whileLeaseHeld();
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        }
    }
    ::close(fd);
    return writing;
#else
    Q_UNUSED(path);
    return false;
#endif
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
    QFile file;
    // The stamp is taken before the bytes: a write that lands while they are read gives the
    // file a later stamp, so it is never taken for the version read.
    FileStamp stamp;
#ifdef Q_OS_UNIX
    Result result;
    const int fd = openRegular(path, &result);
    if (fd < 0)
        return result;
    stamp = FileStamp::ofOpen(fd);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable(file.errorString());
    }
#else
    const Result checked = check(path);
    if (!checked.ok())
        return checked;
    stamp = FileStamp::of(path);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
#endif
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    FileVersion version = FileVersion::of(stamp, bytes);
    return Result{Status::Read, std::move(bytes), {}, std::move(version)};
}

} // namespace ReadFile
