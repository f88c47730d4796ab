// Another program (an editor, a synced folder, a script) writes a library file between the
// program's read and its replace. The replace compares the file with what was read right
// before the rename; the other writer's change is made to land exactly there, through the
// write path's hook, so every case is the same on every run.
#include "OtherWriter.h"
#include "TestFiles.h"
#include "ThisSystem.h"
#include "core/AtomicWrite.h"
#include "core/ReadFile.h"
#include "library/LibraryFiles.h"
#include "library/RecordChange.h"
#include "library/RecordFormat.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <optional>

using TestFiles::readFile;
using TestFiles::rec;
using TestFiles::writeFile;

namespace {

// Sets or clears a file attribute with `chattr`; false where the file system keeps none.
bool chattr(const QString& flag, const QString& path)
{
    return QProcess::execute(QStringLiteral("chattr"), {flag, path}) == 0;
}

} // namespace

class TestOtherWriters : public QObject
{
    Q_OBJECT
    std::optional<QTemporaryDir> m_temp;
    QString m_program;

private slots:
    void init()
    {
        m_temp.emplace();
        QVERIFY(m_temp->isValid());
        QDir(m_temp->path()).mkpath(QStringLiteral("plugins"));
        m_program = m_temp->filePath(QStringLiteral("plugins/p.txt"));
        writeFile(m_program, rec("a") + rec("b") + rec("c"));
    }
    void cleanup()
    {
        AtomicWrite::beforeCompareForTests(nullptr);
        m_temp.reset();
    }

    // A replace over the version read is refused whenever the file on disk is another one,
    // also one of the same size written within the same second; bytes alone decide where the
    // stamp cannot.
    void replaceOnlyTheVersionRead_data()
    {
        QTest::addColumn<QByteArray>("other"); // what the other program leaves; "<gone>"
        QTest::addColumn<bool>("replaced");
        QTest::newRow("appended") << QByteArray(rec("a") + rec("b") + rec("c") + rec("d")) << false;
        QTest::newRow("same size, same second")
            << QByteArray(rec("x") + rec("y") + rec("z")) << false;
        QTest::newRow("emptied") << QByteArray() << false;
        QTest::newRow("deleted") << QByteArray("<gone>") << false;
        QTest::newRow("the same bytes again") << QByteArray(rec("a") + rec("b") + rec("c")) << true;
    }
    void replaceOnlyTheVersionRead()
    {
        QFETCH(QByteArray, other);
        QFETCH(bool, replaced);
        const LibraryFiles lib(m_temp->path());
        const LibraryFiles::Messages read = lib.readMessages(QStringLiteral("p"));
        QVERIFY(read.ok());
        const OtherWriter writer([&](const QString& path) {
            if (other == "<gone>")
                QFile::remove(path);
            else
                writeFile(path, other);
        });
        const LibraryFiles::Written written =
            lib.writeProgram(QStringLiteral("p"), {{QStringLiteral("mine"), true}}, read.version);
        QCOMPARE(written.ok(), replaced);
        QCOMPARE(written.changedOnDisk, !replaced);
        QCOMPARE(readFile(m_program), replaced            ? rec("mine")
                                      : other == "<gone>" ? "<missing>"
                                                          : other);
    }

    // A file made by another program meanwhile is not emptied by a create.
    void createKeepsAFileMadeMeanwhile()
    {
        const LibraryFiles lib(m_temp->path());
        const OtherWriter writer([](const QString& path) { writeFile(path, rec("theirs")); });
        const LibraryFiles::Written made = lib.createProgram(QStringLiteral("new"));
        QVERIFY(made.changedOnDisk);
        QCOMPARE(readFile(m_temp->filePath(QStringLiteral("plugins/new.txt"))), rec("theirs"));
    }

    // The user's one change made again to the file as it is now: both changes are in the file,
    // or, where the user's no longer applies, the file holds the other program's version.
    void rebaseKeepsBothChanges_data()
    {
        QTest::addColumn<QByteArray>("other");
        QTest::addColumn<int>("change"); // 0 tick b, 1 add n, 2 remove b, 3 edit b to B
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("dropped");
        const QByteArray appended = rec("a") + rec("b") + rec("c") + rec("d");
        QTest::newRow("tick after an append")
            << appended << 0 << QByteArray(rec("a") + rec("b", false) + rec("c") + rec("d"))
            << false;
        QTest::newRow("add after an append")
            << appended << 1 << QByteArray(appended + rec("n")) << false;
        QTest::newRow("remove after an append")
            << appended << 2 << QByteArray(rec("a") + rec("c") + rec("d")) << false;
        QTest::newRow("edit after an append")
            << appended << 3 << QByteArray(rec("a") + rec("B") + rec("c") + rec("d")) << false;
        QTest::newRow("tick finds its record moved up")
            << QByteArray(rec("b") + rec("x") + rec("a") + rec("c")) << 0
            << QByteArray(rec("b", false) + rec("x") + rec("a") + rec("c")) << false;
        QTest::newRow("tick finds its record moved down")
            << QByteArray(rec("x") + rec("a") + rec("c") + rec("b")) << 0
            << QByteArray(rec("x") + rec("a") + rec("c") + rec("b", false)) << false;
        const QByteArray without = rec("a") + rec("c");
        QTest::newRow("tick of a record deleted") << without << 0 << without << true;
        QTest::newRow("edit of a record deleted") << without << 3 << without << true;
        QTest::newRow("remove of a record deleted") << without << 2 << without << false;
        const QByteArray edited = rec("a") + rec("b2") + rec("c");
        QTest::newRow("edit of a record edited") << edited << 3 << edited << true;
    }
    void rebaseKeepsBothChanges()
    {
        QFETCH(QByteArray, other);
        QFETCH(int, change);
        QFETCH(QByteArray, after);
        QFETCH(bool, dropped);
        const QList<RecordChange> changes{
            RecordChange::tick(1, QStringLiteral("b"), false),
            RecordChange::add(QStringLiteral("n")), RecordChange::remove(1, QStringLiteral("b")),
            RecordChange::edit(1, QStringLiteral("b"), QStringLiteral("B"))};
        writeFile(m_program, other);
        const LibraryFiles lib(m_temp->path());
        const LibraryFiles::Rebased rebased =
            lib.rebaseProgram(QStringLiteral("p"), {changes.at(change)});
        QVERIFY(rebased.written.ok());
        QCOMPARE(rebased.dropped.size(), dropped ? 1 : 0);
        QCOMPARE(readFile(m_program), after);
        QCOMPARE(rebased.records.toRecords(), RecordFormat::parse(after));
    }

    // A program file deleted elsewhere is never made again by a change to it.
    void rebaseNeverBringsBackADeletedFile()
    {
        QFile::remove(m_program);
        const LibraryFiles lib(m_temp->path());
        const LibraryFiles::Rebased rebased =
            lib.rebaseProgram(QStringLiteral("p"), {RecordChange::add(QStringLiteral("n"))});
        QVERIFY(rebased.missing);
        QCOMPARE(rebased.dropped.size(), 1);
        QVERIFY(!QFile::exists(m_program));
    }

    // Ticks: another program ticked one program, the user unticks another.
    void selectionListRebaseKeepsBothTicks()
    {
        const LibraryFiles lib(m_temp->path());
        const QString list = m_temp->filePath(QStringLiteral("FileNames.txt"));
        writeFile(list, rec("p", false) + rec("q"));
        writeFile(m_temp->filePath(QStringLiteral("plugins/q.txt")), {});
        const LibraryFiles::ProgramList loaded = lib.LoadProgramList();
        const OtherWriter writer([](const QString& path) { writeFile(path, rec("p") + rec("q")); });
        // The user unticks q, from the list as loaded.
        QList<Record> shown = loaded.entries;
        shown[1].ticked = false;
        const LibraryFiles::Written first = lib.writeSelectionList(shown, loaded.selectionVersion);
        QVERIFY(first.changedOnDisk);
        QCOMPARE(readFile(list), rec("p") + rec("q"));
        const LibraryFiles::RebasedList rebased =
            lib.rebaseSelectionList(shown, {RecordChange::tick(1, QStringLiteral("q"), false)});
        QVERIFY(rebased.written.ok());
        QCOMPARE(readFile(list), rec("p") + rec("q", false));
    }

    // An editor that truncates the file, writes half, pauses and writes the rest holds it open
    // all the while: nothing replaces the half file, so the rest is never lost.
    void aFileBeingWrittenIsNotReplaced()
    {
        const LibraryFiles lib(m_temp->path());
        const LibraryFiles::Messages read = lib.readMessages(QStringLiteral("p"));
        QFile editor(m_program);
        QVERIFY(editor.open(QIODevice::WriteOnly | QIODevice::Truncate));
        editor.write(rec("a") + "\"b");
        editor.flush();
        QVERIFY(ReadFile::isBeingWritten(m_program));
        const LibraryFiles::Written during =
            lib.writeMessages(QStringLiteral("p"), read.records, read.version);
        QVERIFY(during.changedOnDisk);
        // Not even the half file itself, read afresh, may be replaced while it is open.
        const LibraryFiles::Messages half = lib.readMessages(QStringLiteral("p"));
        QVERIFY(lib.writeMessages(QStringLiteral("p"), half.records, half.version).changedOnDisk);
        editor.write("\",#TRUE#\r\n" + rec("c") + rec("d"));
        editor.close();
        QVERIFY(!ReadFile::isBeingWritten(m_program));
        const LibraryFiles::Rebased rebased = lib.rebaseProgram(
            QStringLiteral("p"), {RecordChange::tick(0, QStringLiteral("a"), false)});
        QVERIFY(rebased.written.ok());
        QCOMPARE(readFile(m_program), rec("a", false) + rec("b") + rec("c") + rec("d"));
    }

    // Another program that opens the file for writing while the program asks whether anyone
    // is writing it must not end the program: the system tells it with a signal.
    void askingWhetherAFileIsWrittenSurvivesAWriter()
    {
        if (!ThisSystem::kLinux)
            QSKIP("Linux only: elsewhere the question keeps writers out while it is asked");
        QProcess writer;
        ReadFile::whileLeaseHeldForTests([&] {
            writer.start(QStringLiteral("sh"),
                         {QStringLiteral("-c"), QStringLiteral(": >> \"$0\""), m_program});
            QVERIFY(writer.waitForStarted());
            // Long enough for the shell to reach its open, which waits for the lease to go.
            QThread::msleep(300);
        });
        QVERIFY(!ReadFile::isBeingWritten(m_program));
        ReadFile::whileLeaseHeldForTests(nullptr);
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitCode(), 0);
    }

    // The rename itself refused by the system: the old file stays byte for byte and the write
    // says it failed. In an append-only folder a file can be made but none renamed over
    // another, for root as well, so everything before the rename works.
    void aRefusedRenameFails()
    {
        const LibraryFiles lib(m_temp->path());
        const LibraryFiles::Messages read = lib.readMessages(QStringLiteral("p"));
        const QByteArray before = readFile(m_program);
        const QString plugins = m_temp->filePath(QStringLiteral("plugins"));
        if (!ThisSystem::kLinux)
            QSKIP("Linux only: an append-only folder");
        if (!chattr(QStringLiteral("+a"), plugins))
            QSKIP("chattr +a is not available on this file system");
        const LibraryFiles::Written written =
            lib.writeProgram(QStringLiteral("p"), {{QStringLiteral("mine"), true}}, read.version);
        QVERIFY(chattr(QStringLiteral("-a"), plugins));
        QVERIFY(!written.ok());
        QVERIFY(!written.changedOnDisk);
        QVERIFY2(written.why().contains(QStringLiteral("could not be written")),
                 qPrintable(written.why()));
        QCOMPARE(readFile(m_program), before);
    }
};

QTEST_GUILESS_MAIN(TestOtherWriters)
#include "tst_otherwriters.moc"
