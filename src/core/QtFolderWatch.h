#pragma once

#include "core/FolderWatch.h"

#include <QFileSystemWatcher>
#include <QHash>

// Folders watched through QFileSystemWatcher, which tells only that a folder's list of names
// changed, not which entry: every entry of such a folder is told as possibly changed, and the
// entries whose content matters are watched one by one, so a file rewritten in place is told
// by its name.
class QtFolderWatch final : public FolderWatch
{
    Q_OBJECT
public:
    explicit QtFolderWatch(QObject* parent = nullptr);

    Outcome watch(const QString& folder, const QStringList& entries) override;
    void unwatch(const QString& folder) override;
    bool isWatching(const QString& folder) const override;

private:
    struct Watched
    {
        QStringList entries;
        quint64 device = 0; // which folder it was, so one moved away is known
        quint64 inode = 0;
    };

    void folderChanged(const QString& folder);
    void fileChanged(const QString& path);
    // Watches each entry that is there and not watched yet: one replaced by a rename is a new
    // file, no longer the one the system was watching.
    void watchEntries(const QString& folder);
    bool stillThere(const QString& folder) const;

    QFileSystemWatcher m_watcher;
    QHash<QString, Watched> m_folders;
};
