// The library's text files are Windows-1252 with CR LF on every Windows, whatever the system's
// ANSI code page: a library moves between two computers, or to Linux, with every character as
// it was. CTest runs this suite again on systems set to other code pages (Cyrillic 1251,
// Japanese 932).
#include "TestFiles.h"
#include "library/LibraryFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <windows.h>

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filesAreWindows1252OnEveryCodePage();
};

void TestCodePage::initTestCase()
{
    // The run is on the code page CTest asked for.
    const QByteArray expected = qgetenv("ZENTRIVO_EXPECTED_ACP");
    QCOMPARE(::GetACP(), expected.isEmpty() ? 1252u : expected.toUInt());
    qInfo("ANSI code page %u", ::GetACP());
}

void TestCodePage::filesAreWindows1252OnEveryCodePage()
{
    QTemporaryDir dir;
    // Letters, the euro sign and curly quotes: bytes that mean other characters, or start a
    // two-byte character, in 1251 and 932.
    const QByteArray program = TestFiles::rec("Caf\xe9 \x80 \x93na\xefve\x94") +
                               TestFiles::rec("\xc0 bient\xf4t, Gr\xfc\xdf Gott", false);
    const QByteArray list = TestFiles::rec("R\xe9sum\xe9");
    TestFiles::writeFiles(
        dir.path(), {{"FileNames.txt", list}, {QStringLiteral("plugins/Résumé.txt"), program}});
    const LibraryFiles files(dir.path());

    const LibraryFiles::Read read = files.readProgram(QStringLiteral("Résumé"));
    QVERIFY2(read.ok(), qPrintable(read.why()));
    QCOMPARE(read.records, (QList<Record>{{QStringLiteral("Café € “naïve”"), true},
                                          {QStringLiteral("À bientôt, Grüß Gott"), false}}));
    const LibraryFiles::Read selection = files.readSelectionList();
    QVERIFY2(selection.ok(), qPrintable(selection.why()));
    QCOMPARE(selection.records, (QList<Record>{{QStringLiteral("Résumé"), true}}));
    QCOMPARE(files.listPrograms(), QStringList{QStringLiteral("Résumé")});

    // Written back byte for byte, and a new message in the same code page.
    QList<Record> records = read.records;
    records << Record{QStringLiteral("Ça va • très bien"), true};
    const LibraryFiles::Written written =
        files.writeProgram(QStringLiteral("Résumé"), records, read.version);
    QVERIFY2(written.ok(), qPrintable(written.why()));
    QCOMPARE(TestFiles::readFile(dir.filePath(QStringLiteral("plugins/Résumé.txt"))),
             program + TestFiles::rec("\xc7"
                                      "a va \x95 tr\xe8s bien"));
    const LibraryFiles::Written listWritten =
        files.writeSelectionList(selection.records, selection.version);
    QVERIFY2(listWritten.ok(), qPrintable(listWritten.why()));
    QCOMPARE(TestFiles::readFile(dir.filePath(QStringLiteral("FileNames.txt"))), list);
}

QTEST_MAIN(TestCodePage)
#include "tst_codepage.moc"
