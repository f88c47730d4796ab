#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// While alive, the file at `path` can be neither replaced, renamed, removed nor written, not
// even by root: the immutable flag that `chattr +i` sets. With FS_APPEND_FL on a folder
// (`chattr +a`), files can be made in it but none renamed over another or removed, so a save
// gets as far as its very last step. Setting either takes root (CAP_LINUX_IMMUTABLE) and a file
// system that keeps it, such as ext4.
class ImmutableFile
{
public:
    explicit ImmutableFile(const QString& path, int flag = FS_IMMUTABLE_FL)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK)), m_flag(flag)
    {
        m_active = setFlag(true);
    }
    ~ImmutableFile()
    {
        if (m_active)
            setFlag(false);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool active() const { return m_active; }

private:
    bool setFlag(bool on)
    {
        int flags = 0;
        if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | m_flag : flags & ~m_flag;
        return ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int m_fd = -1;
    int m_flag;
    bool m_active = false;
};
