#pragma once

#include "core/FileStamp.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class FolderWatch;

// Tells when files change on disk through other programs: a text editor that rewrites a file in
// place or saves it by renaming another file over it, a synced folder that deletes a file and
// makes it again. Files are followed through their folders (FolderWatch), so the number of
// watches the system lends stays that of the folders however many files there are, and a file
// replaced by a rename is followed as before. Nothing runs while nothing changes: the system
// wakes the program, and a burst of changes (an editor that writes a file in several steps) is
// told once, when it has settled. The program's own writes (FileStamp::noteOwnWrite) are not
// told.
class FileFollower : public QObject
{
    Q_OBJECT
public:
    // A burst has settled once nothing changed for kQuietMs, or kLongestMs after it began.
    static constexpr int kQuietMs = 150;
    static constexpr int kLongestMs = 600;
    // A folder the system would not watch is asked for again after kRetryFirstMs, then after
    // twice as long each time, up to kRetryLongestMs; and whenever the follower is asked to
    // follow.
    static constexpr int kRetryFirstMs = 1000;
    static constexpr int kRetryLongestMs = 60000;

    explicit FileFollower(QObject* parent = nullptr);

    // Follows these files from now on, in place of those followed before. A file followed
    // before keeps what was last seen of it, so a change made meanwhile is still told.
    void follow(const QStringList& files);
    // Also tells when files come or go in this folder (`changed` with `folderChanged` set),
    // and when the folder itself goes or comes back.
    void followFolder(const QString& folder);

signals:
    // After a burst: the followed files that changed (gone, made, or rewritten), and whether
    // anything happened in a folder given to followFolder.
    void changed(const QStringList& files, bool folderChanged);
    // The system would not watch `folder` (`why`, in its words), so what other programs change
    // there is told only once a later attempt succeeds. Told once for each folder, from the
    // event loop, so whoever connects right after asking to follow hears it.
    void notWatched(const QString& folder, const QString& why);

private:
    void entriesChanged(const QString& folder, const QStringList& names, bool all);
    void folderGone(const QString& folder);
    // A change came: the burst begins, or goes on.
    void burst();
    // Every followed file in `folder` is looked at when the burst settles.
    void touchFolder(const QString& folder);
    void settle();
    // Watches every wanted folder that is there and not watched yet, and gives up those no
    // longer wanted. Gives the folders watched anew.
    QStringList rewatch();
    // What changed in folders watched anew, while nothing watched them, is looked at.
    void catchUp(const QStringList& folders);
    void retry();

    FolderWatch* m_watch;
    QTimer m_settle;
    QTimer m_retry;
    int m_retryMs = kRetryFirstMs;
    QElapsedTimer m_burst;
    QHash<QString, FileStamp> m_seen;
    // The followed files by folder, each by its name there.
    QHash<QString, QHash<QString, QString>> m_filesIn;
    QStringList m_listedFolders; // the folders whose entries are followed
    QStringList m_folders;       // every folder watched or to be watched
    QSet<QString> m_touched;     // followed files to look at when the burst settles
    QSet<QString> m_toldNotWatched;
    bool m_folderTouched = false;
};
