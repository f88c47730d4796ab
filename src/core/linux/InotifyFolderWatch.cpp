#include "core/linux/InotifyFolderWatch.h"

#include "core/NativeFile.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                             IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                             IN_ONLYDIR;

} // namespace

FolderWatch* FolderWatch::create(QObject* parent)
{
    return new InotifyFolderWatch(parent);
}

InotifyFolderWatch::InotifyFolderWatch(QObject* parent) : FolderWatch(parent) {}

InotifyFolderWatch::~InotifyFolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Opened at the first watch, and again at a later one when the system had none to give.
Outcome InotifyFolderWatch::open()
{
    if (m_fd >= 0)
        return {};
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return Outcome::failed(NativeFile::systemWords(errno));
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyFolderWatch::readEvents);
    return {};
}

Outcome InotifyFolderWatch::watch(const QString& folder, const QStringList&)
{
    if (m_watchOf.contains(folder))
        return {};
    if (const Outcome opened = open(); !opened.ok())
        return opened;
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kEvents);
    if (wd < 0)
        return Outcome::failed(NativeFile::systemWords(errno));
    // The same folder under two names is one watch, told under both.
    m_foldersOf[wd].append(folder);
    m_watchOf.insert(folder, wd);
    return {};
}

void InotifyFolderWatch::unwatch(const QString& folder)
{
    const int wd = m_watchOf.value(folder, -1);
    if (wd < 0)
        return;
    m_watchOf.remove(folder);
    QStringList& names = m_foldersOf[wd];
    names.removeAll(folder);
    if (names.isEmpty()) {
        m_foldersOf.remove(wd);
        ::inotify_rm_watch(m_fd, wd);
    }
}

bool InotifyFolderWatch::isWatching(const QString& folder) const
{
    return m_watchOf.contains(folder);
}

QStringList InotifyFolderWatch::forget(int wd)
{
    const QStringList folders = m_foldersOf.take(wd);
    for (const QString& folder : folders)
        m_watchOf.remove(folder);
    return folders;
}

void InotifyFolderWatch::readEvents()
{
    // Everything waiting is read before anyone is told, so a receiver that watches or unwatches
    // meets the watches as they are after all of it.
    QHash<QString, QStringList> named;
    QStringList order;
    QStringList overflowed;
    QStringList gone;
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed = m_watchOf.keys();
                continue;
            }
            // Empty for a watch given up already.
            const QStringList folders = m_foldersOf.value(event->wd);
            if (event->len > 0) {
                const QString name = QFile::decodeName(event->name);
                for (const QString& folder : folders) {
                    if (!named.contains(folder))
                        order.append(folder);
                    QStringList& names = named[folder];
                    if (!names.contains(name))
                        names.append(name);
                }
            }
            if (!folders.isEmpty() &&
                (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
                // A folder moved away is still watched where it went, which is no longer the
                // folder asked for.
                if (event->mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(m_fd, event->wd);
                gone += forget(event->wd);
            }
        }
    }
    for (const QString& folder : std::as_const(overflowed)) {
        if (!order.contains(folder))
            order.append(folder);
    }
    for (const QString& folder : std::as_const(order))
        emit entriesChanged(folder, named.value(folder), overflowed.contains(folder));
    for (const QString& folder : std::as_const(gone))
        emit folderGone(folder);
}
