/*
 * Reads and writes the program files in `plugins` and the selection list. Every per-program call
 * first asks programPath, and an empty path there means the name was refused. Reads go through
 * readRecords, or readMessages for a RecordStore, and return the FileVersion they saw. Writes go
 * through writeEncoded, which checks that the file may be replaced, serializes the records and
 * replaces the file only while it is still the expected version. The rebase methods join the two:
 * they read afresh, apply each RecordChange and write against the version just read.
 */
#include "library/LibraryFiles.h"

#include "core/AtomicWrite.h"
#include "core/ReadFile.h"
#include "library/ProgramNames.h"
#include "library/RecordFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kTxt = QStringLiteral(".txt");

// On success `missing` is false and the outcome stays ok. On failure no records are given, but the
// version and the missing flag still are.
LibraryFiles::Read readRecords(const QString& path)
{
    const ReadFile::Result read = ReadFile::read(path);
    if (!read.ok())
        return {{}, read.missing(), read.outcome, read.version};
    return {RecordFormat::parse(read.bytes), false, {}, read.version};
}

Outcome notWritten(const QString& why)
{
    return Outcome::failed(QStringLiteral("could not be written (%1)").arg(why));
}

// The replace check comes before serializing, so an unreadable file is refused whatever the
// records hold. Only serializing and replacing failures are worded "could not be written (...)",
// and only the replace can set changedOnDisk.
template <typename Records>
LibraryFiles::Written writeEncoded(const QString& path, const Records& records,
                                   RecordFormat::Unrepresentable unrepresentable,
                                   const FileVersion& expected)
{
    using Written = LibraryFiles::Written;
    if (const Outcome may = ReadFile::mayReplace(ReadFile::check(path)); !may.ok())
        return Written{may, false, {}};
    const Produced<QByteArray> encoded = RecordFormat::serialize(records, unrepresentable);
    if (!encoded.ok())
        return Written{notWritten(encoded.why()), false, {}};
    const AtomicWrite::Result written = AtomicWrite::replace(path, encoded.value, expected);
    if (!written.ok())
        return Written{notWritten(written.why()), written.changedOnDisk(), {}};
    return Written{{}, false, written.written};
}

} // namespace

LibraryFiles::LibraryFiles(QString appFolder) : m_folder(std::move(appFolder)) {}

QString LibraryFiles::pluginsPath() const
{
    return m_folder + QStringLiteral("/plugins");
}

QString LibraryFiles::selectionPath() const
{
    return m_folder + QStringLiteral("/FileNames.txt");
}

bool LibraryFiles::hasPluginsFolder() const
{
    return QFileInfo(pluginsPath()).isDir();
}

QStringList LibraryFiles::listPrograms() const
{
    QDir dir(pluginsPath());
    // QDir::Files without QDir::Hidden and QDir::System lists only ordinary, visible files.
    const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList names;
    names.reserve(files.size());
    for (const QString& file : files) {
        // The size test drops a file named only ".txt", which would give an empty name. chopped
        // removes the last four characters whatever their case, so "Calm.TXT" lists as "Calm".
        if (file.size() > kTxt.size() && file.endsWith(kTxt, Qt::CaseInsensitive))
            names.append(file.chopped(kTxt.size()));
    }
    // Names equal but for case are ordered case-sensitively, so the order is always the same:
    // "Calm" sorts before "calm" because 'C' is below 'c'.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool LibraryFiles::isSafeName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Control characters are refused both below 32 and as 127, and also any other character in
        // Unicode's control category.
        if (c == QLatin1Char('/') || c.unicode() < 32 || c.unicode() == 127 ||
            c.category() == QChar::Other_Control)
            return false;
#ifdef Q_OS_WIN
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
#endif
    }
    return true;
}

QString LibraryFiles::programPath(const QString& name) const
{
    if (!isSafeName(name))
        return {};
    const QString exact = pluginsPath() + QLatin1Char('/') + name + kTxt;
    // An exact hit saves listing the folder.
    if (QFileInfo::exists(exact))
        return exact;
    // A program's file may be named in another letter case than the program (a hand-made
    // "Calm.TXT", or a record "calm"): find it as the Windows file systems would.
    const QString wanted = name + kTxt;
    const QStringList files = QDir(pluginsPath()).entryList(QDir::Files, QDir::NoSort);
    for (const QString& file : files) {
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return pluginsPath() + QLatin1Char('/') + file;
    }
    // With no match, the path as given is returned, so createProgram makes the file under the name
    // exactly as asked.
    return exact;
}

bool LibraryFiles::programExists(const QString& name) const
{
    const QString path = programPath(name);
    // isFile keeps a folder named like a program from counting.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

LibraryFiles::Read LibraryFiles::readProgram(const QString& name) const
{
    const QString path = programPath(name);
    // A refused name reports `missing`, like an absent file, so callers treat both the same way.
    if (path.isEmpty())
        return {{}, true, Outcome::failed(QStringLiteral("\"%1\" names no file").arg(name)), {}};
    return readRecords(path);
}

LibraryFiles::Messages LibraryFiles::readMessages(const QString& name) const
{
    const QString path = programPath(name);
    if (path.isEmpty())
        return {{}, true, Outcome::failed(QStringLiteral("\"%1\" names no file").arg(name)), {}};
    ReadFile::Result read = ReadFile::read(path);
    if (!read.ok())
        return {{}, read.missing(), read.outcome, read.version};
    return {RecordFormat::parseStore(std::move(read.bytes)), false, {}, read.version};
}

namespace {
template <typename Records>
LibraryFiles::Written writeRecords(const LibraryFiles& files, const QString& name,
                                   const Records& messages, const FileVersion& expected)
{
    const QString path = files.programPath(name);
    if (path.isEmpty())
        return {
            notWritten(QStringLiteral("\"%1\" is not a usable program name").arg(name)), false, {}};
    return writeEncoded(path, messages, RecordFormat::Unrepresentable::WriteUtf8, expected);
}
} // namespace

LibraryFiles::Written LibraryFiles::writeProgram(const QString& name, const QList<Record>& messages,
                                                 const FileVersion& expected) const
{
    return writeRecords(*this, name, messages, expected);
}

LibraryFiles::Written LibraryFiles::writeMessages(const QString& name, const RecordStore& messages,
                                                  const FileVersion& expected) const
{
    return writeRecords(*this, name, messages, expected);
}

LibraryFiles::Written LibraryFiles::createProgram(const QString& name) const
{
    // The absent version as `expected` writes only where no file exists.
    return writeProgram(name, {}, FileVersion::absent());
}

LibraryFiles::Rebased LibraryFiles::rebaseProgram(const QString& name,
                                                  const QList<RecordChange>& changes) const
{
    Rebased out;
    Messages now = readMessages(name);
    // When the read fails, every change is dropped. A missing file leaves the outcome ok, while an
    // unreadable one carries the read's failure.
    if (!now.ok()) {
        out.missing = now.missing;
        out.dropped = changes;
        if (!now.missing)
            out.written.outcome = now.outcome;
        return out;
    }
    out.records = std::move(now.records);
    for (const RecordChange& change : changes) {
        if (!change.applyTo(out.records))
            out.dropped.append(change);
    }
    // The file is written only when at least one change applied. For example, with three changes
    // all dropped, 3 < 3 is false, and only the version read is reported.
    if (out.dropped.size() < changes.size())
        out.written = writeMessages(name, out.records, now.version);
    else
        out.written.version = now.version;
    return out;
}

LibraryFiles::RebasedList
LibraryFiles::rebaseSelectionList(QList<Record> programs, const QList<RecordChange>& changes) const
{
    RebasedList out;
    const Read stored = readSelectionList();
    // A missing list counts as empty and is written anew. An unreadable one keeps `programs` as
    // given and drops every change.
    if (!stored.ok() && !stored.missing) {
        out.entries = std::move(programs);
        out.dropped = changes;
        out.written.outcome = stored.outcome;
        return out;
    }
    out.entries = ProgramNames::tickedAsRecorded(std::move(programs), stored.records);
    for (const RecordChange& change : changes) {
        if (!change.applyTo(out.entries))
            out.dropped.append(change);
    }
    // The write happens even when no change applied.
    out.written = writeSelectionList(out.entries, stored.version);
    return out;
}

Outcome LibraryFiles::deleteProgram(const QString& name) const
{
    const QString path = programPath(name);
    // An empty path and a failed remove give the same message. No version is checked before
    // removing.
    if (path.isEmpty() || !QFile::remove(path))
        return Outcome::failed(QStringLiteral("could not be removed"));
    return {};
}

bool LibraryFiles::hasSelectionList() const
{
    return QFileInfo::exists(selectionPath());
}

LibraryFiles::Read LibraryFiles::readSelectionList() const
{
    return readRecords(selectionPath());
}

LibraryFiles::Written LibraryFiles::writeSelectionList(const QList<Record>& programs,
                                                       const FileVersion& expected) const
{
    QList<Record> storable;
    storable.reserve(programs.size());
    for (const Record& program : programs) {
        // Names the file cannot hold are filtered first, so the Refuse mode below has nothing left
        // to refuse for them.
        if (RecordFormat::firstUnstorable(program.text).isEmpty())
            storable.append(program);
    }
    return writeEncoded(selectionPath(), storable, RecordFormat::Unrepresentable::Refuse, expected);
}

QList<Record> LibraryFiles::withStoredTicks(QList<Record> programs) const
{
    // A failed read gives no records here.
    return ProgramNames::tickedAsRecorded(std::move(programs), readSelectionList().records);
}

LibraryFiles::ProgramList LibraryFiles::LoadProgramList() const
{
    ProgramList out;
    const QStringList names = listPrograms();
    out.entries.reserve(names.size());
    for (const QString& name : names)
        out.entries.append(Record{name, false});
    // The absent version stands while no selection list exists, and nothing is written then.
    out.selectionVersion = FileVersion::absent();
    if (!hasSelectionList())
        return out;
    const Read stored = readSelectionList();
    out.selectionVersion = stored.version;
    if (!stored.ok()) {
        // Gone since it was seen: as if it had never been there.
        if (!stored.missing)
            out.selectionRead = stored.outcome;
        return out;
    }
    out.entries = ProgramNames::tickedAsRecorded(std::move(out.entries), stored.records);
    // Another program's change since the read keeps its own ticks: they are what the file
    // holds, and the list shows them at the next look.
    const Written rewritten = writeSelectionList(out.entries, stored.version);
    // A change by another program is not reported as a failure. The version is updated only after
    // a successful write and otherwise stays as read.
    out.selectionRewrite = rewritten.changedOnDisk ? Outcome() : rewritten.outcome;
    if (rewritten.ok())
        out.selectionVersion = rewritten.version;
    return out;
}
