#include "core/NativeFile.h"

#include <QDir>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Windows' own words for an error, without the full stop, as they go inside "(...)".
QString windowsWords(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString words = length ? QString::fromWCharArray(text, int(length)).trimmed()
                           : QStringLiteral("Error %1").arg(error);
    ::LocalFree(text);
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

// Windows' file calls take paths of up to 260 characters unless told that the path is whole
// and final (the "\\?\" prefix), as Qt tells them too.
std::wstring nativePath(const QString& path)
{
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (native.size() >= MAX_PATH - 12 && !native.startsWith(QLatin1String("\\\\?\\"))) {
        if (native.startsWith(QLatin1String("\\\\")))
            native = QLatin1String("\\\\?\\UNC\\") + native.mid(2);
        else if (native.size() > 2 && native.at(1) == QLatin1Char(':'))
            native = QLatin1String("\\\\?\\") + native;
    }
    return native.toStdWString();
}

// Times on Windows count 100 ns from 1601; the stamp counts nanoseconds from 1970.
qint64 unixNs(const FILETIME& time)
{
    const qint64 ticks = qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - 116444736000000000) * 100;
}

FileStamp stampOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return {};
    return FileStamp{true, quint64(info.dwVolumeSerialNumber),
                     (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                     qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
                     unixNs(info.ftLastWriteTime)};
}

HANDLE openShared(const QString& path, DWORD share)
{
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it can be told apart from a file.
    return ::CreateFileW(nativePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

FileStamp FileStamp::of(const QString& path)
{
    const HANDLE handle = openShared(path, kShareAll);
    const FileStamp stamp = stampOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return stamp;
}

FileStamp FileStamp::ofOpen(const QFileDevice& file)
{
    if (file.handle() < 0)
        return {};
    return stampOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle())));
}

namespace NativeFile {

Opening openForReading(const QString& path, QFile& file)
{
    using Status = Opening::Status;
    // Other programs may go on reading, writing, renaming and deleting the file meanwhile, as
    // they may with any file the program has open.
    const HANDLE handle = openShared(path, kShareAll);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {Status::Missing, windowsWords(error), {}};
        return {Status::Failed, windowsWords(error), {}};
    }
    BY_HANDLE_FILE_INFORMATION info;
    // A console, a pipe or a device under a file's name (CON, NUL, COM1) is not a disk file.
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(handle);
        return {Status::NotAFile, {}, {}};
    }
    const FileStamp stamp = stampOfHandle(handle);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return {Status::Failed, windowsWords(ERROR_TOO_MANY_OPEN_FILES), {}};
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return {Status::Failed, file.errorString(), {}};
    }
    return {Status::Opened, {}, stamp};
}

bool isBeingWritten(const QString& path, const std::function<void()>& whileAsking)
{
    // Opening the file while sharing it with readers only is refused while anyone has it open
    // for writing. Held for a moment, the handle keeps writers out just as long.
    const HANDLE handle = openShared(path, FILE_SHARE_READ);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    if (whileAsking)
        whileAsking();
    ::CloseHandle(handle);
    return false;
}

QString systemWords(int error)
{
    return windowsWords(DWORD(error));
}

Outcome canBeReplaced(const QString& path)
{
    // The rename deletes the old file: asking for that right, sharing everything, is refused
    // exactly while someone holds the file without sharing its deletion.
    const HANDLE handle = ::CreateFileW(nativePath(path).c_str(), DELETE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return {};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return Outcome::failed(windowsWords(error));
    return {};
}

Outcome syncToDisk(QFileDevice& file)
{
    const HANDLE handle = file.handle() < 0
                              ? INVALID_HANDLE_VALUE
                              : reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    // Without a handle nothing reaches the disk: the replace must not go ahead as if it had.
    if (handle == INVALID_HANDLE_VALUE)
        return Outcome::failed(windowsWords(ERROR_INVALID_HANDLE));
    if (!::FlushFileBuffers(handle))
        return Outcome::failed(windowsWords(::GetLastError()));
    return {};
}

} // namespace NativeFile
