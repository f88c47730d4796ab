#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <sys/inotify.h>
#include <unistd.h>

// While alive, the system lends at most `watches` inotify watches to each user, as on a machine
// whose other programs took nearly all of them. Only root may set the limit (the tests run as
// root in CI); otherwise nothing changes and active() says so. The limit holds for the whole
// machine, so it is kept only as long as a test needs it and put back as it was also when the
// test fails.
class WatchLimit
{
public:
    explicit WatchLimit(int watches)
    {
        QFile limit(kPath);
        if (::geteuid() != 0 || !limit.open(QIODevice::ReadOnly))
            return;
        m_old = limit.readAll().trimmed();
        m_active = !m_old.isEmpty() && write(QByteArray::number(watches));
    }
    ~WatchLimit()
    {
        if (m_active && !write(m_old))
            qFatal("could not put the limit of inotify watches back to %s", m_old.constData());
    }
    WatchLimit(const WatchLimit&) = delete;
    WatchLimit& operator=(const WatchLimit&) = delete;

    bool active() const { return m_active; }

private:
    static bool write(const QByteArray& value)
    {
        QFile limit(kPath);
        return limit.open(QIODevice::WriteOnly) && limit.write(value + '\n') > 0;
    }

    static constexpr const char* kPath = "/proc/sys/fs/inotify/max_user_watches";
    QByteArray m_old;
    bool m_active = false;
};

// The inotify watches this process holds: one "inotify wd:" line per watch in the description
// of each inotify descriptor.
inline int heldWatches()
{
    int held = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // An inotify descriptor leads to an anonymous inode, which is no path: read the link.
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0 || QByteArray(target, int(n)) != "anon_inode:inotify")
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            held += line.startsWith("inotify wd:") ? 1 : 0;
    }
    return held;
}
