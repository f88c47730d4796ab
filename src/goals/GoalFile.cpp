/*
 * Loads, creates and saves one goal slot's text file, and converts between the text box's text and
 * the file's bytes. Both load and read pass the file's bytes through goalOf, which keeps the
 * version read so that a later save replaces only that version. encode and decode undo each other:
 * encode trims the spaces and writes every line break as CR LF plus one final CR LF, and decode
 * turns the breaks back into "\n" and drops that final one.
 */
#include "goals/GoalFile.h"

#include "core/AtomicWrite.h"
#include "core/Cp1252.h"
#include "core/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QLatin1Char kSpace(' ');
const QLatin1Char kNewLine('\n');

// A failed read still hands back the version it saw, with an empty text and the read's failure.
Produced<GoalFile::Goal> goalOf(const ReadFile::Result& read)
{
    if (!read.ok())
        return {GoalFile::Goal{{}, false, read.version}, read.outcome};
    return {
        GoalFile::Goal{GoalFile::decode(read.bytes), Cp1252::hasUtf8Bom(read.bytes), read.version},
        Outcome()};
}
} // namespace

QString GoalFile::fileName(int slot)
{
    return QStringLiteral("goal%1.txt").arg(slot);
}

QString GoalFile::pathIn(const QString& appFolder, int slot)
{
    return QDir(appFolder).filePath(fileName(slot));
}

Produced<GoalFile::Goal> GoalFile::load(const QString& path)
{
    const ReadFile::Result bytes = ReadFile::read(path);
    if (bytes.missing()) {
        // An empty file is written only where none exists. A file that appeared meanwhile is read
        // instead.
        const AtomicWrite::Result made = AtomicWrite::replace(path, {}, FileVersion::absent());
        // One made meanwhile by another program is read as it is.
        if (made.changedOnDisk())
            return goalOf(ReadFile::read(path));
        return {Goal{{}, false, made.written}, made.outcome};
    }
    return goalOf(bytes);
}

Produced<GoalFile::Goal> GoalFile::read(const QString& path)
{
    return goalOf(ReadFile::read(path));
}

GoalFile::Saved GoalFile::save(const QString& path, const QString& text,
                               const FileVersion& expected, bool keepUtf8)
{
    // This check runs before encoding, so a file that exists but cannot be read stays untouched
    // even when the text would encode.
    if (const Outcome may = ReadFile::mayReplace(ReadFile::check(path)); !may.ok())
        return {Outcome::failed(QStringLiteral("The file %1.").arg(may.why())), false, {}};
    const Produced<QByteArray> bytes = encode(text, keepUtf8);
    if (!bytes.ok())
        return {bytes.outcome, false, {}};
    const AtomicWrite::Result written = AtomicWrite::replace(path, bytes.value, expected);
    return {written.outcome, written.changedOnDisk(), written.written};
}

Produced<QByteArray> GoalFile::encode(const QString& text, bool keepUtf8)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only U+0020 is trimmed: for "  a b \t ", begin stops at 2 and end stops at the tab, giving
    // "a b \t".
    while (begin < end && text.at(begin) == kSpace)
        ++begin;
    while (end > begin && text.at(end - 1) == kSpace)
        --end;
    QString body = text.mid(begin, end - begin);
    // A text box may hand over its own paragraph and line separators; both are line breaks.
    body.replace(QChar::ParagraphSeparator, kNewLine).replace(QChar::LineSeparator, kNewLine);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), kNewLine);
    body.replace(kNewLine, QStringLiteral("\r\n"));
    body.append(QStringLiteral("\r\n"));

    const Produced<QByteArray> bytes = Cp1252::encode(body, QStringLiteral("goal files"));
    if (!bytes.ok() && keepUtf8)
        return {QByteArray(Cp1252::kUtf8Bom) + body.toUtf8(), Outcome()};
    return bytes;
}

QString GoalFile::decode(const QByteArray& bytes)
{
    QString text = Cp1252::decodeFile(bytes);
    // A CR alone breaks the line in the text box too; say so now, so both sides agree.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), kNewLine);
    // Only one break is chopped: "x\r\n\r\n" decodes to "x\n", which encodes back to the same
    // bytes.
    if (text.endsWith(kNewLine))
        text.chop(1);
    return text;
}
