#pragma once

#include "WatchLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

// While alive, the system will not let this process watch `folder`. As root, the user's inotify
// watches run out: the limit is lowered to 10 (WatchLimit) and whatever is left of them is taken.
// As another user, who cannot lower the limit, `folder` cannot be read, which a watch needs.
// release() gives everything back.
class NoWatchesLeft
{
public:
    explicit NoWatchesLeft(const QString& folder) : m_folder(folder)
    {
        if (::geteuid() != 0) {
            m_active = QFile::setPermissions(folder, QFile::WriteOwner | QFile::ExeOwner);
            return;
        }
        m_limit.emplace(10);
        m_fd = ::inotify_init1(IN_CLOEXEC);
        if (!m_limit->active() || m_fd < 0)
            return;
        for (int i = 0; i < 64; ++i) {
            const QString spare = m_spares.filePath(QString::number(i));
            QDir().mkpath(spare);
            if (::inotify_add_watch(m_fd, QFile::encodeName(spare).constData(), IN_CREATE) < 0) {
                m_active = errno == ENOSPC;
                return;
            }
        }
    }
    ~NoWatchesLeft() { release(); }
    NoWatchesLeft(const NoWatchesLeft&) = delete;
    NoWatchesLeft& operator=(const NoWatchesLeft&) = delete;

    bool active() const { return m_active; }

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_limit.reset();
        if (::geteuid() != 0)
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString m_folder;
    std::optional<WatchLimit> m_limit;
    QTemporaryDir m_spares;
    int m_fd = -1;
    bool m_active = false;
};
