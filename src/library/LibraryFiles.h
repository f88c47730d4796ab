#pragma once

#include "core/FileVersion.h"
#include "core/Outcome.h"
#include "library/Record.h"
#include "library/RecordChange.h"
#include "library/RecordStore.h"

#include <QList>
#include <QString>
#include <QStringList>

// The message library on disk: one file per program in `<folder>/plugins`, and the
// selection list `<folder>/FileNames.txt`. Every write replaces the whole file at once. A step
// that fails says why in words that follow the file's name: "could not be written (No space
// left on device)". A file that exists but cannot be read is never written over: what it
// holds would be lost.
class LibraryFiles
{
public:
    explicit LibraryFiles(QString appFolder);

    QString appFolder() const { return m_folder; }
    QString pluginsPath() const;
    QString selectionPath() const;
    bool hasPluginsFolder() const;

    // Program names in listing order: the ordinary, non-hidden "*.txt" files of `plugins`
    // (any letter case), sorted by name without regard to letter case.
    QStringList listPrograms() const;

    // A name that names a file inside `plugins` and nothing outside it: not empty, not "." or
    // "..", no path separator, no control character. Every name the folder listing gives is
    // one. A name the user types keeps the stricter rules of ProgramNames::checkNewName.
    static bool isSafeName(const QString& name);

    // The program's file, found without regard to the letter case of its name; empty for
    // a name that is not safe.
    QString programPath(const QString& name) const;
    bool programExists(const QString& name) const;

    // The records a file held; none when the read failed. A missing file (or a name that names
    // none) fails with `missing` set: there was nothing to read, and writing loses nothing. A
    // file that is there but cannot be read fails without it.
    struct [[nodiscard]] Read
    {
        QList<Record> records;
        bool missing = false;
        Outcome outcome;
        FileVersion version; // what was read: a write replaces only that

        bool ok() const { return outcome.ok(); }
        const QString& why() const { return outcome.why(); }
    };

    // All records of the program's file, its messages.
    Read readProgram(const QString& name) const;
    // The same, held compactly for the message list. Touches nothing but the file, so it may
    // run on another thread.
    struct [[nodiscard]] Messages
    {
        RecordStore records;
        bool missing = false;
        Outcome outcome;
        FileVersion version;

        bool ok() const { return outcome.ok(); }
        const QString& why() const { return outcome.why(); }
    };
    Messages readMessages(const QString& name) const;
    // What a write did. A file is replaced only while it is the version the writer read
    // (`expected`); when another program changed it meanwhile nothing is written and
    // `changedOnDisk` is set, so the writer can make its change again to what is there now.
    struct [[nodiscard]] Written
    {
        Outcome outcome;
        bool changedOnDisk = false;
        FileVersion version; // the file as written

        bool ok() const { return outcome.ok(); }
        const QString& why() const { return outcome.why(); }
    };

    // A file read as UTF-8 whose messages Windows-1252 cannot all hold is written back as
    // UTF-8, so no message loses a character.
    Written writeProgram(const QString& name, const QList<Record>& messages,
                         const FileVersion& expected) const;
    Written writeMessages(const QString& name, const RecordStore& messages,
                          const FileVersion& expected) const;
    // Makes an empty program file where there is none; one made meanwhile by another program
    // is kept as it is (`changedOnDisk`).
    Written createProgram(const QString& name) const;
    Outcome deleteProgram(const QString& name) const;

    bool hasSelectionList() const;
    // The records of `FileNames.txt`: program names and their ticks.
    Read readSelectionList() const;
    // A program whose name the file cannot hold (RecordFormat::firstUnstorable) is left out,
    // so one such file never keeps the others' ticks from being saved.
    Written writeSelectionList(const QList<Record>& programs, const FileVersion& expected) const;
    // `programs` ticked as `FileNames.txt` holds them now; all unticked when it cannot be read.
    QList<Record> withStoredTicks(QList<Record> programs) const;

    // The user's changes made again to the program's file as it is now: read afresh, each
    // change that still applies made, and written if any was. Touches nothing but the file, so
    // it may run on another thread.
    struct [[nodiscard]] Rebased
    {
        RecordStore records;         // what the file holds now (or will once written)
        QList<RecordChange> dropped; // the changes whose record is no longer there
        bool missing = false;        // the file is gone: nothing was written
        Written written;             // fails when the read or the write failed
    };
    Rebased rebaseProgram(const QString& name, const QList<RecordChange>& changes) const;
    // The same for `FileNames.txt`: the programs as listed, ticked as the file holds them now,
    // with the user's tick changes made again.
    struct [[nodiscard]] RebasedList
    {
        QList<Record> entries;
        QList<RecordChange> dropped;
        Written written;
    };
    RebasedList rebaseSelectionList(QList<Record> programs,
                                    const QList<RecordChange>& changes) const;

    struct ProgramList
    {
        QList<Record> entries;
        Outcome selectionRead;        // fails when the selection list exists but cannot be read
        Outcome selectionRewrite;     // fails when its rewrite failed
        FileVersion selectionVersion; // FileNames.txt as last read or written
    };
    // The program list built at start-up and after a delete: every listed program, ticked
    // as the selection list says (names matched without regard to letter case, the last
    // record deciding). The selection list is rewritten only when it already exists and
    // could be read, so a first run leaves no trace and ticks that could not be read are
    // never overwritten.
    ProgramList LoadProgramList() const;

private:
    QString m_folder;
};
