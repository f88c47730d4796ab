/*
 * Exercises GoalFile's load and save of a goal text inside a temporary directory. Loading a
 * missing file creates it empty. Saving trims spaces at the ends, ends every line in CR LF and
 * writes Windows-1252 bytes, and loading maps them back without rewriting. A save that cannot
 * encode the text, or runs out of disk while DiskFull is in effect, fails and leaves the old bytes
 * and no other file. bytesOf and writeBytes work on raw bytes, so each check compares exact file
 * contents.
 */
#include "DiskFull.h"
#include "goals/GoalFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

class TestGoalFile : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesBothFilesEmpty();
    void saves_data();
    void saves();
    void reads_data();
    void reads();
    void loadThenSaveLeavesTheFileUnchanged_data();
    void loadThenSaveLeavesTheFileUnchanged();
    void refusalKeepsTheOldFile_data();
    void refusalKeepsTheOldFile();

private:
    // "<missing>" differs from every expected content, an empty file included, so a file never
    // created fails the comparison.
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failed QVERIFY or QCOMPARE here returns from this helper only; the calling test records
    // the failure and goes on.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
};

void TestGoalFile::firstStartCreatesBothFilesEmpty()
{
    QTemporaryDir dir;
    // Slots 1 and 2 map through pathIn to goal1.txt and goal2.txt, as the checks after the loop
    // confirm.
    for (int slot : {1, 2}) {
        const QString path = GoalFile::pathIn(dir.path(), slot);
        QVERIFY(!QFile::exists(path));
        const Produced<GoalFile::Goal> loaded = GoalFile::load(path);
        QVERIFY2(loaded.ok(), qPrintable(loaded.why()));
        QCOMPARE(loaded.value.text, QString());
        // The file created for a missing goal has zero bytes, not a lone CR LF.
        QCOMPARE(bytesOf(path), QByteArray());
    }
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("goal1.txt"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("goal2.txt"))));
}

// What the text box holds, the bytes saved, and what the box holds at the next start.
void TestGoalFile::saves_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reloaded");
    // Only spaces at the two ends go; then each line ends in CR LF, the last one included.
    QTest::newRow("two spaces before and after trimmed")
        << "  Run a marathon  " << QByteArray("Run a marathon\r\n") << "Run a marathon";
    // Text that trims to nothing still saves one CR LF, which loads back as an empty box.
    QTest::newRow("spaces only give CR LF alone") << "    " << QByteArray("\r\n") << "";
    QTest::newRow("empty box") << "" << QByteArray("\r\n") << "";
    QTest::newRow("two lines") << "first\nsecond" << QByteArray("first\r\nsecond\r\n")
                               << "first\nsecond";
    // Three lines, empty, "middle" and empty, each get CR LF; loading drops only the final one, so
    // both breaks come back.
    QTest::newRow("line breaks at the ends are kept")
        << "\nmiddle\n"
        << QByteArray("\r\nmiddle\r\n\r\n") << "\nmiddle\n";
    QTest::newRow("only spaces are trimmed, not tabs")
        << " \tgoal\t " << QByteArray("\tgoal\t\r\n") << "\tgoal\t";
    QTest::newRow("spaces inside kept") << " a  b " << QByteArray("a  b\r\n") << "a  b";
    // U+2029 is saved as CR LF, so it reloads as a plain \n rather than as the separator.
    QTest::newRow("paragraph separator is a line break")
        << QString::fromUtf8("a\u2029b") << QByteArray("a\r\nb\r\n") << "a\nb";
    // The literal is split so the hex escape \x80 does not swallow the following 5.
    QTest::newRow("Windows-1252 bytes") << QString::fromUtf8("caf\u00e9 \u20ac5")
                                        << QByteArray("caf\xe9 \x80"
                                                      "5\r\n")
                                        << QString::fromUtf8("caf\u00e9 \u20ac5");
}

void TestGoalFile::saves()
{
    QFETCH(QString, box);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reloaded);
    QTemporaryDir dir;
    const QString path = GoalFile::pathIn(dir.path(), 1);
    const Outcome saved = GoalFile::save(path, box, FileVersion::any()).outcome;
    QVERIFY2(saved.ok(), qPrintable(saved.why()));
    QCOMPARE(bytesOf(path), bytes);
    const Produced<GoalFile::Goal> loaded = GoalFile::load(path);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.value.text, reloaded);
}

// Files as found on disk, some written by hand or by an older version.
void TestGoalFile::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("box");
    QTest::newRow("old style: text then CR LF")
        << QByteArray("Learn Spanish\r\n") << "Learn Spanish";
    // Load drops only the last CR LF, so the two extra CR LFs remain as two empty lines.
    QTest::newRow("old style after three start-and-saves")
        << QByteArray("Learn Spanish\r\n\r\n\r\n") << "Learn Spanish\n\n";
    QTest::newRow("no final line end") << QByteArray("Learn Spanish") << "Learn Spanish";
    QTest::newRow("empty file") << QByteArray() << "";
    // LF alone also counts as a line end, and the final one is dropped as with CR LF.
    QTest::newRow("LF line ends") << QByteArray("a\nb\n") << "a\nb";
    // Bytes above 0x7F are read as Windows-1252 into the characters this row expects.
    QTest::newRow("high bytes") << QByteArray("\x93quoted\x94\r\n")
                                << QString::fromUtf8("\u201cquoted\u201d");
}

void TestGoalFile::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    QTemporaryDir dir;
    const QString path = GoalFile::pathIn(dir.path(), 2);
    writeBytes(path, bytes);
    const Produced<GoalFile::Goal> loaded = GoalFile::load(path);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.value.text, box);
    // Compared after load, which proves the bytes written by hand survive untouched.
    QCOMPARE(bytesOf(path), bytes); // reading never rewrites
}

void TestGoalFile::loadThenSaveLeavesTheFileUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one line") << QByteArray("Save money\r\n");
    QTest::newRow("two lines") << QByteArray("first\r\nsecond\r\n");
    QTest::newRow("CR LF alone") << QByteArray("\r\n");
    QTest::newRow("empty lines at the end") << QByteArray("goal\r\n\r\n\r\n");
    QTest::newRow("empty line at the start") << QByteArray("\r\ngoal\r\n");
}

void TestGoalFile::loadThenSaveLeavesTheFileUnchanged()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = GoalFile::pathIn(dir.path(), 1);
    writeBytes(path, bytes);
    // Three rounds stand for three starts; each load followed by a save must give the same bytes,
    // so nothing builds up at the end.
    for (int start = 0; start < 3; ++start) {
        const Produced<GoalFile::Goal> loaded = GoalFile::load(path);
        QVERIFY(loaded.ok());
        QVERIFY(GoalFile::save(path, loaded.value.text, FileVersion::any()).ok());
        QCOMPARE(bytesOf(path), bytes);
    }
}

void TestGoalFile::refusalKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("named"); // a part of the error the user must see
    QTest::newRow("character outside Windows-1252")
        << QString::fromUtf8("Visit \u6771\u4eac") << false << QString::fromUtf8("\u6771");
    QTest::newRow("emoji") << QString::fromUtf8("Smile \U0001F600") << false
                           << QString::fromUtf8("\U0001F600");
    // Far more text than the space DiskFull leaves; the error names no character, and an empty
    // named is found in any message.
    QTest::newRow("disk full") << QString(40000, QLatin1Char('x')) << true << QString();
}

void TestGoalFile::refusalKeepsTheOldFile()
{
    QFETCH(QString, text);
    QFETCH(bool, diskFull);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString path = GoalFile::pathIn(dir.path(), 1);
    const QByteArray old("Old goal\r\n");
    writeBytes(path, old);
    Outcome saved;
    {
        std::optional<DiskFull> full;
        if (diskFull) {
            full.emplace(1024);
            QVERIFY(full->active());
        }
        saved = GoalFile::save(path, text, FileVersion::any()).outcome;
    }
    QVERIFY(!saved.ok());
    // The message must contain the character that could not be saved, so the user can see which
    // one it is.
    QVERIFY2(saved.why().contains(named), qPrintable(saved.why()));
    QCOMPARE(bytesOf(path), old);
    // Only goal1.txt may remain: a refused save leaves no temporary or partial file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("goal1.txt")});
}

QTEST_GUILESS_MAIN(TestGoalFile)
#include "tst_goalfile.moc"
