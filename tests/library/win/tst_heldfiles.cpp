#include "TestFiles.h"
#include "library/LibraryFiles.h"
#include "library/RecordFormat.h"

#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <windows.h>

// Files that other Windows programs hold open (an editor, a virus scanner, a sync client, the
// indexer): a replace waits a moment for them to let go, then fails as any failed write does,
// the old file untouched and the reason in Windows' own words.

namespace {

const QByteArray kOld = TestFiles::rec("old") + TestFiles::rec("kept", false);

// `path` opened as another program opens it: reading, letting others read and write it but not
// delete it, which a replace needs.
class HeldFile
{
public:
    explicit HeldFile(const QString& path)
        : m_handle(::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                 GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }
    void release()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE m_handle;
};

QString windowsWords(DWORD error)
{
    wchar_t text[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, 512, nullptr);
    QString words = QString::fromWCharArray(text).trimmed();
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

} // namespace

class TestHeldFiles : public QObject
{
    Q_OBJECT
private slots:
    void heldTheWholeTimeFailsAndKeepsTheFile_data();
    void heldTheWholeTimeFailsAndKeepsTheFile();
    void letGoOfWithinAMomentIsReplaced();
};

void TestHeldFiles::heldTheWholeTimeFailsAndKeepsTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("a program file") << "plugins/Calm.txt";
    QTest::newRow("the selection list") << "FileNames.txt";
}

void TestHeldFiles::heldTheWholeTimeFailsAndKeepsTheFile()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    TestFiles::writeFiles(dir.path(), {{"plugins/Calm.txt", kOld}, {"FileNames.txt", kOld}});
    const QString path = dir.filePath(file);
    const HeldFile held(path);
    QVERIFY(held.held());
    const LibraryFiles lib(dir.path());
    const QList<Record> records{{"new", true}};
    const auto written = file == "FileNames.txt"
                             ? lib.writeSelectionList(records, FileVersion::any())
                             : lib.writeProgram("Calm", records, FileVersion::any());
    QVERIFY(!written.outcome.ok());
    QVERIFY2(written.outcome.why().contains(windowsWords(ERROR_SHARING_VIOLATION)),
             qPrintable(written.outcome.why()));
    QCOMPARE(TestFiles::readFile(path), kOld);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.filePath("plugins")).entryList(QDir::Files), QStringList{"Calm.txt"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"FileNames.txt"});
}

void TestHeldFiles::letGoOfWithinAMomentIsReplaced()
{
    QTemporaryDir dir;
    TestFiles::writeFiles(dir.path(), {{"plugins/Calm.txt", kOld}});
    const QString path = dir.filePath("plugins/Calm.txt");
    HeldFile held(path);
    QVERIFY(held.held());
    std::thread scanner([&held] {
        ::Sleep(200);
        held.release();
    });
    const LibraryFiles lib(dir.path());
    const auto written = lib.writeProgram("Calm", {{"new", true}}, FileVersion::any());
    scanner.join();
    QVERIFY2(written.outcome.ok(), qPrintable(written.outcome.why()));
    QCOMPARE(TestFiles::readFile(path), TestFiles::rec("new"));
}

QTEST_MAIN(TestHeldFiles)
#include "tst_heldfiles.moc"
