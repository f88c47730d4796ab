#pragma once

#include "core/FolderWatch.h"

#include <QHash>

class QSocketNotifier;

// Folders watched through inotify, each with one watch that names every entry that changed,
// also a file rewritten in place (which Qt's own folder watch does not ask to be told).
class InotifyFolderWatch final : public FolderWatch
{
    Q_OBJECT
public:
    explicit InotifyFolderWatch(QObject* parent = nullptr);
    ~InotifyFolderWatch() override;

    Outcome watch(const QString& folder, const QStringList& entries) override;
    void unwatch(const QString& folder) override;
    bool isWatching(const QString& folder) const override;

private:
    Outcome open();
    void readEvents();
    // Drops the watch's folders and gives them.
    QStringList forget(int wd);

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, QStringList> m_foldersOf;
    QHash<QString, int> m_watchOf;
};
