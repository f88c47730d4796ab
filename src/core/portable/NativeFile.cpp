#include "core/NativeFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Without an inode, the time the file was made tells a file renamed into place from the
    // one before it.
    return FileStamp{true, 0, quint64(info.birthTime().toMSecsSinceEpoch()), info.size(),
                     info.lastModified().toMSecsSinceEpoch() * 1000000};
}

FileStamp FileStamp::ofOpen(const QFileDevice& file)
{
    Q_UNUSED(file);
    return {};
}

namespace NativeFile {

Opening openForReading(const QString& path, QFile& file)
{
    using Status = Opening::Status;
    const QFileInfo info(path);
    if (!info.exists()) {
        if (info.isSymLink())
            return {Status::NotAFile, {}, {}};
        return {Status::Missing, QString::fromLocal8Bit(std::strerror(ENOENT)), {}};
    }
    if (!info.isFile())
        return {Status::NotAFile, {}, {}};
    const FileStamp stamp = FileStamp::of(path);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Status::Failed, file.errorString(), {}};
    return {Status::Opened, {}, stamp};
}

bool isBeingWritten(const QString& path, const std::function<void()>& whileAsking)
{
    Q_UNUSED(path);
    Q_UNUSED(whileAsking);
    return false;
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
    Q_UNUSED(file);
    return {};
}

} // namespace NativeFile
