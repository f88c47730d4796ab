/*
 * Watches, through FolderWatch, the folders of followed files and each followed folder together
 * with its parent, and reports changes in batches. follow() keeps a stamp per file and groups
 * files by folder. rewatch() brings the watched set in line and retries refused folders with a
 * growing delay. Each event marks files as touched and starts or extends a burst. settle() then
 * compares each touched file's stamp with the last one seen and emits changed() for files that
 * differ and were not the program's own writes.
 */
#include "core/FileFollower.h"

#include "core/FolderWatch.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

FileFollower::FileFollower(QObject* parent) : QObject(parent), m_watch(FolderWatch::create(this))
{
    m_settle.setSingleShot(true);
    m_retry.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &FileFollower::settle);
    connect(&m_retry, &QTimer::timeout, this, &FileFollower::retry);
    connect(m_watch, &FolderWatch::entriesChanged, this, &FileFollower::entriesChanged);
    connect(m_watch, &FolderWatch::folderGone, this, &FileFollower::folderGone);
}

void FileFollower::follow(const QStringList& files)
{
    QHash<QString, FileStamp> seen;
    m_filesIn.clear();
    for (const QString& file : files) {
        if (file.isEmpty())
            continue;
        // A file that was followed before keeps its last stamp, so a change made between two
        // follow() calls is still reported; a new file starts from its current stamp.
        seen.insert(file, m_seen.contains(file) ? m_seen.value(file) : FileStamp::of(file));
        const QFileInfo info(file);
        m_filesIn[info.absolutePath()].insert(info.fileName(), file);
    }
    m_seen = std::move(seen);
    rewatch();
}

void FileFollower::followFolder(const QString& folder)
{
    const QString path = QFileInfo(folder).absoluteFilePath();
    if (!m_listedFolders.contains(path))
        m_listedFolders.append(path);
    rewatch();
}

QStringList FileFollower::rewatch()
{
    // A followed folder that goes and comes back is seen coming back through its parent.
    QStringList wanted = m_filesIn.keys();
    for (const QString& folder : std::as_const(m_listedFolders))
        wanted << folder << QFileInfo(folder).absolutePath();
    wanted.removeDuplicates();
    // Folders that are no longer wanted are unwatched before m_folders is replaced.
    for (const QString& folder : std::as_const(m_folders)) {
        if (!wanted.contains(folder))
            m_watch->unwatch(folder);
    }
    m_folders = wanted;

    QStringList anew;
    bool refused = false;
    for (const QString& folder : std::as_const(m_folders)) {
        const bool watched = m_watch->isWatching(folder);
        // A folder that is neither watched nor present is skipped and does not count as refused.
        if (!watched && !QFileInfo(folder).isDir())
            continue;
        const QStringList entries = m_filesIn.value(folder).keys();
        const Outcome outcome = m_watch->watch(folder, entries);
        if (outcome.ok()) {
            if (!watched)
                anew.append(folder);
            continue;
        }
        if (!QFileInfo(folder).isDir())
            continue; // gone meanwhile
        refused = true;
        // Each refused folder is reported only once per follower, and only after this call
        // returns, through the event loop.
        if (!m_toldNotWatched.contains(folder)) {
            m_toldNotWatched.insert(folder);
            QTimer::singleShot(
                0, this, [this, folder, why = outcome.why()] { emit notWatched(folder, why); });
        }
    }
    // With nothing refused, the backoff resets. Otherwise a retry is scheduled unless one is
    // already pending, so repeated rewatch() calls do not push it back.
    if (!refused) {
        m_retry.stop();
        m_retryMs = kRetryFirstMs;
    } else if (!m_retry.isActive()) {
        m_retry.start(m_retryMs);
    }
    return anew;
}

void FileFollower::retry()
{
    // The delay doubles before each rewatch, from kRetryFirstMs to twice that, then four times, up
    // to kRetryLongestMs.
    m_retryMs = std::min(m_retryMs * 2, kRetryLongestMs);
    const QStringList anew = rewatch();
    if (anew.isEmpty())
        return;
    // A newly watched folder may have changed while it was unwatched, so all of its followed files
    // count as touched.
    catchUp(anew);
    burst();
}

void FileFollower::catchUp(const QStringList& folders)
{
    for (const QString& folder : folders) {
        touchFolder(folder);
        if (m_listedFolders.contains(folder))
            m_folderTouched = true;
    }
}

void FileFollower::touchFolder(const QString& folder)
{
    for (const QString& file : m_filesIn.value(folder))
        m_touched.insert(file);
}

void FileFollower::entriesChanged(const QString& folder, const QStringList& names, bool all)
{
    // `all` means the watch could not tell which entries changed, so every followed file in the
    // folder counts as touched.
    bool followed = all;
    if (m_listedFolders.contains(folder)) {
        m_folderTouched = true;
        followed = true;
    }
    if (all)
        touchFolder(folder);
    const QHash<QString, QString> files = m_filesIn.value(folder);
    for (const QString& name : names) {
        if (const auto file = files.constFind(name); file != files.cend()) {
            m_touched.insert(*file);
            followed = true;
        }
        // A followed folder, or the folder of followed files, came or went.
        const QString path = folder + QLatin1Char('/') + name;
        if (m_folders.contains(path)) {
            catchUp({path});
            followed = true;
        }
    }
    if (followed)
        burst();
}

void FileFollower::folderGone(const QString& folder)
{
    catchUp({folder});
    burst();
}

void FileFollower::burst()
{
    // The first event of a burst starts m_burst. Each later event restarts the quiet wait, which
    // is cut short so the burst ends no later than kLongestMs after it began, and at once after
    // that.
    if (!m_settle.isActive())
        m_burst.start();
    m_settle.start(std::clamp(kLongestMs - int(m_burst.elapsed()), 0, kQuietMs));
}

void FileFollower::settle()
{
    // First watched again, so anything changed from here on is told by a later burst.
    catchUp(rewatch());
    // A synced folder deletes a file and makes it again: give it the whole burst to come back,
    // so a file that was only replaced is not told as gone.
    const int left = kLongestMs - int(m_burst.elapsed());
    for (const QString& file : std::as_const(m_touched)) {
        // A touched file that existed when last seen but is now missing delays the report by what
        // is left of the burst. Once the burst has run its longest, the file is reported as gone.
        if (left > 0 && m_seen.value(file).exists && !QFileInfo::exists(file)) {
            m_settle.start(left);
            return;
        }
    }
    QStringList files;
    for (const QString& file : std::as_const(m_touched)) {
        const auto seen = m_seen.find(file);
        if (seen == m_seen.end())
            continue; // no longer followed
        const FileStamp now = FileStamp::of(file);
        // A changed stamp is stored even when it is the program's own write, so that write is not
        // reported later either.
        if (now == *seen)
            continue;
        *seen = now;
        if (!FileStamp::isOwnWrite(now))
            files.append(file);
    }
    // Touched files whose stamp did not change are forgotten as well; the list is sorted so the
    // order does not depend on the hash.
    m_touched.clear();
    files.sort();
    // The folder flag is cleared whether or not anything is emitted.
    const bool folderChanged = std::exchange(m_folderTouched, false);
    if (!files.isEmpty() || folderChanged)
        emit changed(files, folderChanged);
}
