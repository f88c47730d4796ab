/*
 * Exercises SettingsStore's INI saves on Linux against real and injected failures, hand-written
 * file layouts, escaping and concurrent writers. Failures come from AtomicWrite's test hooks or
 * from the helpers DiskFull, ImmutableFile and ReadOnlyFolder, and each failed save must leave the
 * old bytes and no extra file behind. Successful saves must change only the values named, keeping
 * byte-order marks, CR LF, comments, unknown keys and unknown sections. AnotherWriter hooks
 * AtomicWrite::beforeCompareForTests to change the file between a save's read and its replace,
 * which checks both the merge and the give-up after repeated changes.
 */
#include "DiskFull.h"
#include "ImmutableFile.h"
#include "ReadOnlyFolder.h"
#include "TestFiles.h"
#include "core/AtomicWrite.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestFiles;

// The settings file on disk: replaced whole or not at all, edited in place so that everything
// but the values saved stays as it was, merged with another program's change, and never read in
// a way that can hang.
class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs cleanup after every test function, so clearing the before-compare hook here
    // keeps an AnotherWriter callback from reaching a later test.
    void cleanup() { AtomicWrite::beforeCompareForTests({}); }
    void failedSaveKeepsEveryByte_data();
    void failedSaveKeepsEveryByte();
    void refusedReplaceKeepsEveryByte_data();
    void refusedReplaceKeepsEveryByte();
    void saveKeepsOtherKeys();
    void saveKeepsTheFileAsItWas_data();
    void saveKeepsTheFileAsItWas();
    void oddTextsReadBackAsSaved_data();
    void oddTextsReadBackAsSaved();
    void anotherWriterBetweenReadAndReplace_data();
    void anotherWriterBetweenReadAndReplace();
    void anotherWriterThatNeverStops();
    void fileThatIsNotAFileIsNeverReadNorReplaced();
};

namespace {
// Two sections, 64 bytes in all; the [Update] section is one the saves below never name, so every
// expected file must still carry it byte for byte.
const QByteArray kOld = "[Settings]\nAutoDisplay=True\nFontName=Verdana\n\n"
                        "[Update]\nabc=ZGVm\n";
} // namespace

void TestSettingsStore::failedSaveKeepsEveryByte_data()
{
    QTest::addColumn<int>("step"); // AtomicWrite::Step, or -1 for a real file-size limit
    // Room for the old file's scratch copy, none for the new text: the failure is QSettings'
    // own save, which it does not notice.
    QTest::newRow("file-size limit between old and new size") << -1;
    // Each of these rows makes one AtomicWrite step fail through failAtForTests instead of a real
    // disk limit.
    QTest::newRow("fails at open") << int(AtomicWrite::Step::Open);
    QTest::newRow("fails at write") << int(AtomicWrite::Step::Write);
    QTest::newRow("fails at flush") << int(AtomicWrite::Step::Flush);
    QTest::newRow("fails at sync") << int(AtomicWrite::Step::Sync);
    QTest::newRow("fails at commit") << int(AtomicWrite::Step::Commit);
}

void TestSettingsStore::failedSaveKeepsEveryByte()
{
    QFETCH(int, step);
    QTemporaryDir dir;
    // The file sits in its own subfolder so that the entryList check below sees only the settings
    // file and any scratch file left beside it.
    const QString path = dir.filePath("z/z.ini");
    writeFile(path, kOld);
    auto store = SettingsStore::atIniFile(path);
    // The 200-character FontName makes the new text far longer than the old one. With kOld at 64
    // bytes, DiskFull allows 84, which fits the old copy but not the new text.
    const QList<QPair<QString, QString>> keys{
        {"AutoDisplay", "False"}, {"FontName", QString(200, QLatin1Char('x'))}, {"FontSize", "12"}};
    Outcome saved;
    {
        // The block bounds the DiskFull object's lifetime, so GetSetting and the retry below run
        // after it is destroyed.
        std::optional<DiskFull> full;
        if (step < 0)
            full.emplace(kOld.size() + 20);
        else
            AtomicWrite::failAtForTests(AtomicWrite::Step(step));
        saved = store->SaveSettings("Settings", keys);
        // The injected failure is switched off before leaving the block, so the later reads and
        // the retry are not failed too; for the DiskFull row this reset does nothing.
        AtomicWrite::failAtForTests(AtomicWrite::Step::None);
    }
    QVERIFY(!saved.ok());
    QVERIFY(!saved.why().isEmpty());
    // Byte for byte: a failed save must not truncate, reorder or partly rewrite the old file.
    QCOMPARE(readFile(path), kOld);
    // QDir::Hidden is included so that a dot-named scratch file would also be listed; the only
    // entry allowed is the settings file itself.
    QCOMPARE(QDir(dir.filePath("z")).entryList(QDir::Files | QDir::Hidden), QStringList{"z.ini"});
    // A read through the same store still gives the old value, so the failed save left no new
    // value visible.
    QCOMPARE(store->GetSetting("Settings", "AutoDisplay"), QStringLiteral("True"));
    // The next save that has room succeeds.
    QVERIFY(store->SaveSettings("Settings", keys).ok());
    // The retry stores the same keys, and the store's own read now shows them.
    QCOMPARE(store->GetSetting("Settings", "AutoDisplay"), QStringLiteral("False"));
}

// The real rename refused by the system, not a failure made up inside the program.
void TestSettingsStore::refusedReplaceKeepsEveryByte_data()
{
    QTest::addColumn<int>("lock");    // 0 an immutable file, 1 an append-only folder, 2 read-only
    QTest::addColumn<QString>("why"); // part of what the save says
    // Each why text is only a substring of the system's error message, matched with contains()
    // below.
    QTest::newRow("immutable file (chattr +i)") << 0 << "is not writable";
    QTest::newRow("append-only folder (chattr +a): the rename refused") << 1 << "not permitted";
    QTest::newRow("read-only folder") << 2 << "Permission denied";
}

void TestSettingsStore::refusedReplaceKeepsEveryByte()
{
    QFETCH(int, lock);
    QFETCH(QString, why);
    // The read-only folder row runs for any user; only the two chattr flags need root.
    if (lock < 2 && ::geteuid() != 0)
        QSKIP("setting the immutable and append-only flags takes root");
    QTemporaryDir dir;
    const QString path = dir.filePath("z/z.ini");
    writeFile(path, kOld);
    auto store = SettingsStore::atIniFile(path);
    const QList<QPair<QString, QString>> keys{{"AutoDisplay", "False"}, {"FontSize", "12"}};
    Outcome saved;
    if (lock < 2) {
        // Each lock object lives only inside its branch, so the retry after the if/else runs
        // without it. Row 0 flags the file, row 1 the folder.
        const ImmutableFile locked(lock == 0 ? path : dir.filePath("z"),
                                   lock == 0 ? FS_IMMUTABLE_FL : FS_APPEND_FL);
        // The flag must really be set; otherwise the save's failure below could not be put down to
        // it.
        QVERIFY(locked.active());
        saved = store->SaveSettings("Settings", keys);
    } else {
        const ReadOnlyFolder locked(dir.filePath("z"), dir.path());
        QVERIFY(locked.active());
        saved = store->SaveSettings("Settings", keys);
    }
    QVERIFY(!saved.ok());
    // QVERIFY2 prints the save's actual reason when it lacks the expected words.
    QVERIFY2(saved.why().contains(why), qPrintable(saved.why()));
    QCOMPARE(readFile(path), kOld);
    // (An append-only folder keeps the scratch file too: nothing in it can be removed.)
    if (lock != 1)
        QCOMPARE(QDir(dir.filePath("z")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"z.ini"});
    // The keys that were not stored are written by the next save that can.
    QVERIFY(store->SaveSettings("Settings", keys).ok());
    // The retry changes AutoDisplay in place and adds FontSize as the last key of [Settings],
    // before the blank line, leaving [Update] as it was.
    QCOMPARE(readFile(path), QByteArray("[Settings]\nAutoDisplay=False\nFontName=Verdana\n"
                                        "FontSize=12\n\n[Update]\nabc=ZGVm\n"));
}

void TestSettingsStore::saveKeepsOtherKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    writeFile(path, kOld);
    auto store = SettingsStore::atIniFile(path);
    // Only the value of AutoDisplay changes; the blank line and [Update] section stay.
    QVERIFY(store->SaveSetting("Settings", "AutoDisplay", "False").ok());
    QCOMPARE(readFile(path),
             QByteArray("[Settings]\nAutoDisplay=False\nFontName=Verdana\n\n[Update]\nabc=ZGVm\n"));
    // A store in a folder that does not exist yet makes it.
    auto fresh = SettingsStore::atIniFile(dir.filePath("new/z.ini"));
    QVERIFY(fresh->SaveSetting("Settings", "FontSize", "9").ok());
    // A new file holds just the section header and the key, with no blank line before or after.
    QCOMPARE(readFile(dir.filePath("new/z.ini")), QByteArray("[Settings]\nFontSize=9\n"));
}

void TestSettingsStore::saveKeepsTheFileAsItWas_data()
{
    // The file before, the keys of [Settings] saved ("Key=Text"), the file after.
    QTest::addColumn<QByteArray>("before");
    // Each entry is split at its first '=' in the test, so a value may itself contain '='.
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QByteArray>("after");
    const QStringList autoDisplayOff{"AutoDisplay=False"};
    // The byte-order mark stays in front of the rewritten text.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Settings]\nAutoDisplay=True\nFontName=Verdana\n")
        << autoDisplayOff
        << QByteArray("\xEF\xBB\xBF[Settings]\nAutoDisplay=False\nFontName=Verdana\n");
    // A key that is added uses the line end the file already has, CR LF here.
    QTest::newRow("CR LF, a key added")
        << QByteArray("[Settings]\r\nAutoDisplay=True\r\nFontName=Verdana\r\n")
        << QStringList{"AutoDisplay=False", "FontSize=12"}
        << QByteArray("[Settings]\r\nAutoDisplay=False\r\nFontName=Verdana\r\nFontSize=12\r\n");
    // A missing section goes at the end after one blank line, again with the file's own line ends.
    QTest::newRow("byte-order mark and CR LF, the section added")
        << QByteArray("\xEF\xBB\xBF[Other]\r\nx=1\r\n") << autoDisplayOff
        << QByteArray("\xEF\xBB\xBF[Other]\r\nx=1\r\n\r\n[Settings]\r\nAutoDisplay=False\r\n");
    // A comment after a value keeps its spacing, and an added key goes after the section's last
    // key, before the comment line that closes it.
    QTest::newRow("comments")
        << QByteArray("; written by hand\n[Settings]\n# the show\nAutoDisplay=True ; on at start\n"
                      "FontName=Verdana ;the face\n;the end\n")
        << QStringList{"AutoDisplay=False", "FontSize=12"}
        << QByteArray("; written by hand\n[Settings]\n# the show\nAutoDisplay=False ; on at start\n"
                      "FontName=Verdana ;the face\nFontSize=12\n;the end\n");
    // Keys the program does not save keep their lines and positions.
    QTest::newRow("a key the program does not own")
        << QByteArray("[Settings]\nMine=1\nAutoDisplay=True\nZoom=2\n") << autoDisplayOff
        << QByteArray("[Settings]\nMine=1\nAutoDisplay=False\nZoom=2\n");
    // The added key stays inside [Settings], before the blank line that leads into [More].
    QTest::newRow("unknown sections around it")
        << QByteArray("[Other]\nx=1\n\n[Settings]\nAutoDisplay=True\n\n[More]\ny=2\n")
        << QStringList{"AutoDisplay=False", "FontSize=12"}
        << QByteArray(
               "[Other]\nx=1\n\n[Settings]\nAutoDisplay=False\nFontSize=12\n\n[More]\ny=2\n");
    // New keys come after the existing ones, sorted by name: AutoDisplay before FontSize even
    // though FontSize was given first.
    QTest::newRow("keys added in the order of their names")
        << QByteArray("[Settings]\nUnderline=True\n")
        << QStringList{"Underline=False", "FontSize=12", "AutoDisplay=False"}
        << QByteArray("[Settings]\nUnderline=False\nAutoDisplay=False\nFontSize=12\n");
    // Only the value text is replaced; the indent, the blank before '=' and the tab and trailing
    // blanks around the value are kept.
    QTest::newRow("blanks around the value and the equals sign")
        << QByteArray("[Settings]\n  AutoDisplay =\tTrue  \n") << autoDisplayOff
        << QByteArray("[Settings]\n  AutoDisplay =\tFalse  \n");
    // A line end is put before the added key, and the file still ends without one.
    QTest::newRow("no line end at the end")
        << QByteArray("[Settings]\nAutoDisplay=True") << QStringList{"FontSize=12"}
        << QByteArray("[Settings]\nAutoDisplay=True\nFontSize=12");
    // Only the last of the duplicate lines is rewritten; the first FontSize=1 is left untouched.
    QTest::newRow("a key given twice: its last line counts")
        << QByteArray("[Settings]\nFontSize=1\nFontName=x\nFontSize=2\n")
        << QStringList{"FontSize=12"}
        << QByteArray("[Settings]\nFontSize=1\nFontName=x\nFontSize=12\n");
    // A key already present is changed where it stands, and a new key goes into the last
    // [Settings] section.
    QTest::newRow("the section given twice")
        << QByteArray("[Settings]\nFontSize=1\n[Other]\nx=1\n[Settings]\nFontName=x\n")
        << QStringList{"FontSize=12", "AutoDisplay=False"}
        << QByteArray("[Settings]\nFontSize=12\n[Other]\nx=1\n[Settings]\nFontName=x\n"
                      "AutoDisplay=False\n");
    // The quoted value spans two lines, and both are replaced by the single new line.
    QTest::newRow("a quoted value over two lines")
        << QByteArray("[Settings]\nFontName=\"Comic\nSans\"\nAutoDisplay=True\n")
        << QStringList{"FontName=Arial"}
        << QByteArray("[Settings]\nFontName=Arial\nAutoDisplay=True\n");
    // Keys match by whole name, so NoAutoDisplay is left alone and AutoDisplay is added.
    QTest::newRow("a name that only ends like the key")
        << QByteArray("[Settings]\nNoAutoDisplay=True\n") << autoDisplayOff
        << QByteArray("[Settings]\nNoAutoDisplay=True\nAutoDisplay=False\n");
    // With no file at all, the keys are written sorted by name under a new section.
    QTest::newRow("no file") << QByteArray() << QStringList{"FontSize=12", "AutoDisplay=False"}
                             << QByteArray("[Settings]\nAutoDisplay=False\nFontSize=12\n");
}

void TestSettingsStore::saveKeepsTheFileAsItWas()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, saved);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    if (!before.isEmpty())
        writeFile(path, before);
    auto store = SettingsStore::atIniFile(path);
    QList<QPair<QString, QString>> keys;
    for (const QString& line : saved)
        keys.append({line.section('=', 0, 0), line.section('=', 1)});
    const Outcome done = store->SaveSettings("Settings", keys);
    QVERIFY2(done.ok(), qPrintable(done.why()));
    QCOMPARE(readFile(path), after);
    // Read back by another store, key by key.
    auto other = SettingsStore::atIniFile(path);
    for (const auto& [key, text] : keys)
        QCOMPARE(other->GetSetting("Settings", key), text);
}

void TestSettingsStore::oddTextsReadBackAsSaved_data()
{
    // A text, and the line it is saved as: QSettings' own escaping, so QSettings reads it back.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");
    // A leading or trailing blank forces quotes, since an unquoted value would lose it on reading.
    QTest::newRow("blank at the start") << " Verdana" << QByteArray("FontName=\" Verdana\"");
    QTest::newRow("blank at the end") << "Verdana " << QByteArray("FontName=\"Verdana \"");
    QTest::newRow("only a blank") << " " << QByteArray("FontName=\" \"");
    QTest::newRow("empty") << "" << QByteArray("FontName=");
    QTest::newRow("comma") << "Comic, Sans" << QByteArray("FontName=\"Comic, Sans\"");
    QTest::newRow("semicolon") << "a;b" << QByteArray("FontName=\"a;b\"");
    QTest::newRow("equals sign") << "a=b" << QByteArray("FontName=\"a=b\"");
    // A quote inside a value is escaped with a backslash rather than wrapping the value in quotes.
    QTest::newRow("quote") << "a\"b" << QByteArray("FontName=a\\\"b");
    QTest::newRow("backslash at the end") << "a\\" << QByteArray("FontName=a\\\\");
    QTest::newRow("tab and line end") << "a\tb\nc" << QByteArray("FontName=a\\tb\\nc");
    // QSettings treats a value starting with '@' as a type marker, so a literal leading '@' is
    // written doubled.
    QTest::newRow("at sign first") << "@Invalid()" << QByteArray("FontName=@@Invalid()");
    // A leading '#' and brackets inside a value are left bare.
    QTest::newRow("hash first") << "#1" << QByteArray("FontName=#1");
    QTest::newRow("brackets") << "[x]" << QByteArray("FontName=[x]");
    // Non-ASCII text is written as UTF-8 bytes, not as escapes.
    QTest::newRow("non-ASCII") << QStringLiteral("Gr\u00FC\u00DFe \u65E5\u672C")
                               << QByteArray("FontName=Gr\xC3\xBC\xC3\x9F"
                                             "e \xE6\x97\xA5\xE6\x9C\xAC");
}

void TestSettingsStore::oddTextsReadBackAsSaved()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    // The head adds a BOM, a comment and CR LF around the edited line, so each row also checks
    // that these survive. The tail's leading CR LF ends the FontName line.
    const QByteArray head = "\xEF\xBB\xBF; kept\r\n[Settings]\r\n";
    const QByteArray tail = "\r\nAutoDisplay=True\r\n";
    writeFile(path, head + "FontName=Verdana" + tail);
    auto store = SettingsStore::atIniFile(path);
    QVERIFY(store->SaveSetting("Settings", "FontName", text).ok());
    QCOMPARE(readFile(path), head + line + tail);
    // QSettings itself reads the file back, which checks that the escaping matches its parser and
    // not just the store's own reads.
    const QSettings ini(path, QSettings::IniFormat);
    QCOMPARE(ini.value("Settings/FontName"), QVariant(text));
    QCOMPARE(ini.value("Settings/AutoDisplay"), QVariant("True"));
}

namespace {
// Runs `write` with the settings file's path between the save's read and its replace, at the
// first save (or, with `always`, at every one), as another program would.
class AnotherWriter
{
public:
    // Installs one callback for every atomic write. The callback gets the path being written,
    // ignores other files, and after its first run returns at once unless always is set.
    AnotherWriter(const QString& path, std::function<void()> write, bool always = false)
    {
        // The callback captures this, so the object must stay where it is for as long as the hook
        // is installed; that is why copying is deleted below.
        AtomicWrite::beforeCompareForTests([this, path, write, always](const QString& written) {
            if (written != path || (m_times > 0 && !always))
                return;
            ++m_times;
            write();
        });
    }
    // The destructor clears the hook, so it cannot call into a destroyed object.
    ~AnotherWriter() { AtomicWrite::beforeCompareForTests({}); }
    AnotherWriter(const AnotherWriter&) = delete;
    AnotherWriter& operator=(const AnotherWriter&) = delete;

    // The number of times the callback ran, which shows how often the save reached the point
    // between read and replace.
    int times() const { return m_times; }

private:
    int m_times = 0;
};
} // namespace

void TestSettingsStore::anotherWriterBetweenReadAndReplace_data()
{
    // The file the save reads (empty: none), the one another program leaves before the save
    // replaces it (empty: it removes the file), and the file after the save of
    // AutoDisplay=False.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<QByteArray>("after");
    const QByteArray before = "[Settings]\nAutoDisplay=True\nFontName=Verdana\n";
    // The other program's change to a different key is kept, and the program's key is applied on
    // top of it.
    QTest::newRow("another key: both kept")
        << before << QByteArray("[Settings]\nAutoDisplay=True\nFontName=Arial Black\n")
        << QByteArray("[Settings]\nAutoDisplay=False\nFontName=Arial Black\n");
    // On the same key the program's value wins over what the other program wrote.
    QTest::newRow("the same key: the program's value")
        << before << QByteArray("[Settings]\nAutoDisplay=Maybe\nFontName=Verdana\n")
        << QByteArray("[Settings]\nAutoDisplay=False\nFontName=Verdana\n");
    // The other program's comment and its new section survive the save.
    QTest::newRow("a section of its own, a comment")
        << before
        << QByteArray("; mine\n[Settings]\nAutoDisplay=True\nFontName=Verdana\n\n[Its]\nx=1\n")
        << QByteArray("; mine\n[Settings]\nAutoDisplay=False\nFontName=Verdana\n\n[Its]\nx=1\n");
    // A file that appears meanwhile is merged, and the added section takes that file's CR LF line
    // ends.
    QTest::newRow("made meanwhile")
        << QByteArray() << QByteArray("[Its]\r\nx=1\r\n")
        << QByteArray("[Its]\r\nx=1\r\n\r\n[Settings]\r\nAutoDisplay=False\r\n");
    // If the file is removed meanwhile, the save writes a new file holding only its own key.
    QTest::newRow("removed meanwhile")
        << before << QByteArray() << QByteArray("[Settings]\nAutoDisplay=False\n");
}

void TestSettingsStore::anotherWriterBetweenReadAndReplace()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, other);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    if (!before.isEmpty())
        writeFile(path, before);
    auto store = SettingsStore::atIniFile(path);
    const AnotherWriter writer(path, [&] {
        if (other.isEmpty())
            QVERIFY(QFile::remove(path));
        else
            writeFile(path, other);
    });
    const Outcome saved = store->SaveSetting("Settings", "AutoDisplay", "False");
    QVERIFY2(saved.ok(), qPrintable(saved.why()));
    // Exactly one run: the hook was reached, and because always is false it changed the file only
    // once.
    QCOMPARE(writer.times(), 1);
    QCOMPARE(readFile(path), after);
}

// A file that changes between every read and replace is left as the other program last wrote
// it, and the save says why it failed.
void TestSettingsStore::anotherWriterThatNeverStops()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    writeFile(path, kOld);
    auto store = SettingsStore::atIniFile(path);
    // Each call appends one more comment line, so the file on disk differs from the save's last
    // read on every attempt.
    QByteArray last = kOld;
    const AnotherWriter writer(
        path,
        [&] {
            last += "; again\n";
            writeFile(path, last);
        },
        true);
    const Outcome saved = store->SaveSetting("Settings", "AutoDisplay", "False");
    // The save gives up rather than looping forever.
    QVERIFY(!saved.ok());
    QCOMPARE(
        saved.why(),
        QStringLiteral("Another program kept changing it while the settings were being saved."));
    // More than one run shows the save re-read and retried before it gave up.
    QVERIFY(writer.times() > 1);
    // The file keeps the other program's last write; the failed save does not overwrite it.
    QCOMPARE(readFile(path), last);
}

// A FIFO where the file should be once held QSettings in open() for good.
void TestSettingsStore::fileThatIsNotAFileIsNeverReadNorReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    // A FIFO is made at the settings path; opening it for reading would block until a writer
    // appears.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ::alarm(20);
    // The alarm armed above ends the process with SIGALRM if the read or the save below blocks on
    // the FIFO, so a hang shows up as a failure.
    auto store = SettingsStore::atIniFile(path);
    // The read does not block on the FIFO and gives the fallback.
    QCOMPARE(store->GetSetting("Settings", "AutoDisplay", "fallback"), QStringLiteral("fallback"));
    const Outcome saved = store->SaveSettings("Settings", {{"AutoDisplay", "False"}});
    ::alarm(0);
    QVERIFY(!saved.ok());
    // The save fails with a reason that the file cannot be read.
    QVERIFY(saved.why().startsWith("It cannot be read"));
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The path is still a FIFO afterwards, so the save did not replace it with a regular file.
    QVERIFY(S_ISFIFO(st.st_mode));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
