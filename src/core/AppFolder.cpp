/*
 * Finds where the program's library lives and, for the packaged build, seeds a per-user copy the
 * first time. path() and baseName() answer from process-wide overrides when these are set, and
 * otherwise from the executable's location and name. isInstalledLayout() chooses between the
 * executable's folder and a per-user folder. prepare() copies the starter library into a side
 * folder and renames it into place. When that fails it makes an empty folder instead, and reports
 * failure only if even that cannot be made.
 */
#include "core/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// An empty override means no override: path(), prepare() and baseName() all test for emptiness
// rather than for having been set.
QString& folderOverride()
{
    static QString value;
    return value;
}
QString& baseNameOverride()
{
    static QString value;
    return value;
}
} // namespace

bool AppFolder::isInstalledLayout()
{
#ifdef ZENTRIVO_INSTALLED_LAYOUT
    return true;
#elif defined(Q_OS_WIN)
    // One build serves both: the installer puts the starter library in `starter` beside the
    // executable, where a portable folder holds the library itself.
    return QFileInfo(installedLibraryPath() + QStringLiteral("/plugins")).isDir();
#else
    return false;
#endif
}

QString AppFolder::path()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    if (!isInstalledLayout())
        return QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")) +
           QStringLiteral("/Zentrivo");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zentrivo");
#endif
}

QString AppFolder::installedLibraryPath()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/starter");
#else
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/zentrivo"));
#endif
}

namespace {
// Copies every file and subfolder of `from` into `to` and stops at the first failure. Targets swap
// the `from` prefix for `to`, so `from/a/b.txt` becomes `to/a/b.txt`. QFile::copy does not
// overwrite, so a target file that already exists fails the copy.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}
} // namespace

Outcome AppFolder::prepare()
{
    // The portable build and tests that set an override never seed anything.
    if (!isInstalledLayout() || !folderOverride().isEmpty())
        return {};
    const QString folder = path();
    if (QFileInfo::exists(folder))
        return {};
    // Seed a folder beside it, then rename it into place, so an interrupted first start
    // never leaves a half-filled library behind.
    const QString seed = folder + QStringLiteral(".seeding");
    // Leftovers of an earlier, interrupted seeding are removed first; otherwise the copy would
    // fail on files that are already there.
    QDir(seed).removeRecursively();
    const QString source = installedLibraryPath();
    bool ok = copyTree(source + QStringLiteral("/plugins"), seed + QStringLiteral("/plugins"));
    // `FileNames.txt` is optional in the starter library, while `plugins` must copy.
    if (ok && QFileInfo::exists(source + QStringLiteral("/FileNames.txt")))
        ok = QFile::copy(source + QStringLiteral("/FileNames.txt"),
                         seed + QStringLiteral("/FileNames.txt"));
    if (ok)
        ok = QDir().rename(seed, folder);
    // On any failure the partial seed is dropped and a bare folder is made in its place, so later
    // starts see an existing folder and do not seed again.
    if (!ok) {
        QDir(seed).removeRecursively();
        if (!QDir().mkpath(folder))
            return Outcome::failed(QStringLiteral("could not be made"));
    }
    return {};
}

void AppFolder::setOverride(const QString& folder)
{
    folderOverride() = folder;
}

QString AppFolder::baseName()
{
    if (!baseNameOverride().isEmpty())
        return baseNameOverride();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Falls back to a fixed name when the executable path yields no base name.
    return name.isEmpty() ? QStringLiteral("zentrivo") : name;
}

void AppFolder::setBaseNameOverride(const QString& name)
{
    baseNameOverride() = name;
}
