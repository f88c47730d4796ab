/*
 * Implements FolderWatch on QFileSystemWatcher by adding each watched folder as a path and each
 * wanted entry as a file path beside it. A folder change checks every watched folder against the
 * device and inode recorded when it was first watched, unwatches those that no longer match, and
 * tells the changed folder with `all` set. A file change re-adds that entry and tells it by name.
 */
#include "core/QtFolderWatch.h"

#include "core/FileStamp.h"

#include <QFileInfo>

QtFolderWatch::QtFolderWatch(QObject* parent) : FolderWatch(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &QtFolderWatch::folderChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &QtFolderWatch::fileChanged);
}

Outcome QtFolderWatch::watch(const QString& folder, const QStringList& entries)
{
    // Only a folder not yet watched is checked and added; a repeat call just replaces its entry
    // list. The device and inode kept here let stillThere tell a moved-away folder from a new one
    // under the same name.
    if (!m_folders.contains(folder)) {
        const FileStamp stamp = FileStamp::of(folder);
        if (!stamp.exists || !QFileInfo(folder).isDir())
            return Outcome::failed(QStringLiteral("It is not there."));
        // Qt gives no reason; its own warning on standard error may.
        if (!m_watcher.addPath(folder))
            return Outcome::failed(QStringLiteral("The system would not watch it."));
        m_folders.insert(folder, Watched{{}, stamp.device, stamp.inode});
    }
    Watched& watched = m_folders[folder];
    // Entries no longer wanted stop being watched here; newly wanted ones are added by
    // watchEntries.
    for (const QString& entry : std::as_const(watched.entries)) {
        if (!entries.contains(entry))
            m_watcher.removePath(folder + QLatin1Char('/') + entry);
    }
    watched.entries = entries;
    watchEntries(folder);
    return {};
}

void QtFolderWatch::unwatch(const QString& folder)
{
    if (!m_folders.contains(folder))
        return;
    QStringList paths{folder};
    for (const QString& entry : m_folders.take(folder).entries)
        paths.append(folder + QLatin1Char('/') + entry);
    m_watcher.removePaths(paths);
}

bool QtFolderWatch::isWatching(const QString& folder) const
{
    return m_folders.contains(folder);
}

bool QtFolderWatch::stillThere(const QString& folder) const
{
    const FileStamp now = FileStamp::of(folder);
    const Watched& watched = m_folders[folder];
    return now.exists && now.device == watched.device && now.inode == watched.inode &&
           QFileInfo(folder).isDir();
}

void QtFolderWatch::watchEntries(const QString& folder)
{
    const QStringList watched = m_watcher.files();
    QStringList add;
    for (const QString& entry : m_folders.value(folder).entries) {
        const QString path = folder + QLatin1Char('/') + entry;
        // Only entries that are files now are added; a missing one is picked up when a later
        // folder change calls this again.
        if (!watched.contains(path) && QFileInfo(path).isFile())
            add.append(path);
    }
    if (!add.isEmpty())
        m_watcher.addPaths(add);
}

void QtFolderWatch::folderChanged(const QString& changed)
{
    // A folder moved away is still watched where it went, and Qt tells only its parent, so
    // every folder is looked at.
    QStringList gone;
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
        if (!stillThere(it.key()))
            gone.append(it.key());
    }
    // Gone folders are unwatched before any signal, so a receiver that watches again meets the
    // state after this change.
    for (const QString& folder : std::as_const(gone))
        unwatch(folder);
    if (m_folders.contains(changed)) {
        watchEntries(changed);
        emit entriesChanged(changed, {}, true);
    }
    for (const QString& folder : std::as_const(gone))
        emit folderGone(folder);
}

void QtFolderWatch::fileChanged(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.path();
    // An entry dropped from the wanted list meanwhile is not told.
    if (!m_folders.value(folder).entries.contains(file.fileName()))
        return;
    // A file replaced by a rename may still be watched as the old one, which is gone or kept
    // only by whoever still holds it open.
    m_watcher.removePath(path);
    // Adds the path again if a file is there under that name now, which is the new file.
    watchEntries(folder);
    emit entriesChanged(folder, {file.fileName()}, false);
}
