#pragma once

#include "library/LibraryFiles.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class FileFollower;

// Tells when the library changes on disk through another program while this one runs: a
// program file comes, goes or is rewritten, `FileNames.txt` is, or the `plugins` folder itself
// goes or comes back. The program's own writes are not told.
class LibraryWatch : public QObject
{
    Q_OBJECT
public:
    explicit LibraryWatch(LibraryFiles files, QObject* parent = nullptr);

signals:
    // `listChanged`: program files came or went (also all at once, with the `plugins` folder),
    // or the ticks of `FileNames.txt` may have changed. `programs`: the programs whose files
    // were rewritten or removed.
    void changed(bool listChanged, const QStringList& programs);
    // The system would not watch `folder` (`why`, in its words): what other programs change
    // there is not told until it does. Told once for each folder.
    void notWatched(const QString& folder, const QString& why);

private:
    void settled(const QStringList& files, bool folderChanged);
    void followListed();

    LibraryFiles m_files;
    FileFollower* m_follower;
    QStringList m_names;                 // the programs listed when last looked
    bool m_hasPlugins = false;           // and whether the folder was there
    QHash<QString, QString> m_programOf; // their files' paths, and the program of each
};
