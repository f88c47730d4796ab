/*
 * Checks how StoredSettings turns store texts into DisplaySettings fields and back. A load from an
 * empty store gives the first-run values and writes no file. Each hand-edited line is checked
 * against the whole field list of a first-run load, so a change to any other field also fails the
 * test. Other tests cover a German decimal comma round trip, the store's read and fallback
 * behaviour, and a save after a hand edit that writes only the fields the program changed since
 * its last load or save.
 */
#include "SettingsFile.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsText.h"
#include "settings/StoredSettings.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class TestStoredSettings : public QObject
{
    Q_OBJECT
private slots:
    // decimalCommaRoundTrips sets a German default locale; resetting to C after every test keeps
    // later tests from reading and writing decimal commas.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void emptyStoreGivesFirstRunValues();
    void conversions_data();
    void conversions();
    void decimalCommaRoundTrips();
    void storeSemantics();
    void handEditWhileRunning_data();
    void handEditWhileRunning();
};

void TestStoredSettings::emptyStoreGivesFirstRunValues()
{
    QTemporaryDir dir;
    auto store = SettingsStore::atIniFile(dir.filePath("z.ini"));
    DisplaySettings s;
    StoredSettings::load(*store, s);
    QVERIFY(s.AutoDisplay);
    // The interval and duration are checked through their millisecond accessors, not through the
    // raw stored fields.
    QCOMPARE(s.intervalMs(), 5000);
    QCOMPARE(s.durationMs(), 60);
    QCOMPARE(s.RandomMessage, 0);
    QCOMPARE(s.RandomLocation, 0);
    QCOMPARE(s.FontColor, 0);
    QCOMPARE(s.FontName, QStringLiteral("Verdana"));
    QCOMPARE(s.FontSize, 10.0);
    QVERIFY(!s.FontBold && !s.FontItalic && !s.Strikethrough && !s.Underline);
    QVERIFY(!QFile::exists(dir.filePath("z.ini"))); // loading writes nothing
}

namespace {
// Every field that has a key in the store, as "Key=value" texts.
QStringList fields(const DisplaySettings& s)
{
    // QString::number on a bool promotes it to int, so flags show as "1" or "0". FontSize uses the
    // C-style number text, so 12.5 shows as "12.5" whatever the locale.
    return {"AutoDisplay=" + QString::number(s.AutoDisplay),
            "DispInterval=" + QString::number(s.DispInterval),
            "DispDuration=" + QString::number(s.DispDuration),
            "RandomMessage=" + QString::number(s.RandomMessage),
            "RandomLocation=" + QString::number(s.RandomLocation),
            "FontColor=" + QString::number(s.FontColor),
            "FontName=" + s.FontName,
            "FontSize=" + QString::number(s.FontSize),
            "FontBold=" + QString::number(s.FontBold),
            "FontItalic=" + QString::number(s.FontItalic),
            "Strikethrough=" + QString::number(s.Strikethrough),
            "Underline=" + QString::number(s.Underline),
            "RunAtSysTray=" + QString::number(s.RunAtSysTray)};
}
} // namespace

void TestStoredSettings::conversions_data()
{
    // One line of a hand-edited store, and the one field it changes from a first run's.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Of these three texts only the exact "False" turns AutoDisplay off; "false" and "0" leave it
    // on.
    QTest::newRow("AutoDisplay False") << QByteArray("AutoDisplay=False") << "AutoDisplay"
                                       << "0";
    QTest::newRow("AutoDisplay false is true") << QByteArray("AutoDisplay=false") << "AutoDisplay"
                                               << "1";
    QTest::newRow("AutoDisplay 0 is true") << QByteArray("AutoDisplay=0") << "AutoDisplay"
                                           << "1";
    // Values outside the interval's range, such as 30 or -1, leave the field at its first-run
    // value of 1.
    QTest::newRow("DispInterval 24") << QByteArray("DispInterval=24") << "DispInterval"
                                     << "24";
    QTest::newRow("DispInterval 30 kept at 1") << QByteArray("DispInterval=30") << "DispInterval"
                                               << "1";
    QTest::newRow("DispInterval -1 kept at 1") << QByteArray("DispInterval=-1") << "DispInterval"
                                               << "1";
    // Fractions round half to even: 2.5 gives 2 and 3.5 gives 4, while 6.4 rounds down to 6.
    QTest::newRow("DispInterval 2.5 rounds to even 2")
        << QByteArray("DispInterval=2.5") << "DispInterval"
        << "2";
    QTest::newRow("DispInterval 3.5 rounds to even 4")
        << QByteArray("DispInterval=3.5") << "DispInterval"
        << "4";
    QTest::newRow("DispInterval 6.4 rounds down")
        << QByteArray("DispInterval=6.4") << "DispInterval"
        << "6";
    // 8 is out of range for the duration, so the field keeps its first-run value of 2. Just above
    // one half, 4.51 rounds up to 5.
    QTest::newRow("DispDuration 8 kept at 2") << QByteArray("DispDuration=8") << "DispDuration"
                                              << "2";
    QTest::newRow("DispDuration 4.51 rounds up")
        << QByteArray("DispDuration=4.51") << "DispDuration"
        << "5";
    QTest::newRow("RandomMessage 1") << QByteArray("RandomMessage=1") << "RandomMessage"
                                     << "1";
    // Any text other than 0 or 1, numeric or not, keeps the first-run value 0.
    QTest::newRow("RandomMessage 2 keeps Random")
        << QByteArray("RandomMessage=2") << "RandomMessage"
        << "0";
    QTest::newRow("RandomMessage x keeps Random")
        << QByteArray("RandomMessage=x") << "RandomMessage"
        << "0";
    QTest::newRow("RandomLocation 1") << QByteArray("RandomLocation=1") << "RandomLocation"
                                      << "1";
    // 0.6 rounds to 1, which is allowed. 1.5 rounds to 2, which is out of range, so the field
    // keeps 0.
    QTest::newRow("RandomLocation 0.6 rounds to 1")
        << QByteArray("RandomLocation=0.6") << "RandomLocation"
        << "1";
    QTest::newRow("RandomLocation 1.5 rounds to 2, kept at 0")
        << QByteArray("RandomLocation=1.5") << "RandomLocation"
        << "0";
    QTest::newRow("FontColor red") << QByteArray("FontColor=255") << "FontColor"
                                   << "255";
    // Half-to-even rounding holds for negatives too: -2.5 gives -2.
    QTest::newRow("FontColor 254.5 rounds to even 254")
        << QByteArray("FontColor=254.5") << "FontColor"
        << "254";
    QTest::newRow("FontColor -2.5 rounds to even -2") << QByteArray("FontColor=-2.5") << "FontColor"
                                                      << "-2";
    // 99999999999 does not fit a 32-bit int, so the colour stays at its first-run value 0.
    QTest::newRow("FontColor too large") << QByteArray("FontColor=99999999999") << "FontColor"
                                         << "0";
    QTest::newRow("FontName") << QByteArray("FontName=Courier New") << "FontName"
                              << "Courier New";
    // A comma in an unquoted hand-typed name is kept whole, just as the quoted form in the next
    // row is unquoted.
    QTest::newRow("FontName with a comma, as typed by hand")
        << QByteArray("FontName=Comic, Sans") << "FontName"
        << "Comic, Sans";
    QTest::newRow("FontName quoted") << QByteArray("FontName=\"Comic, Sans\"") << "FontName"
                                     << "Comic, Sans";
    // A name of only blanks is rejected and Verdana is kept.
    QTest::newRow("FontName blank keeps Verdana") << QByteArray("FontName=   ") << "FontName"
                                                  << "Verdana";
    // Case-insensitive TRUE, a negative number and the fraction 0.4 all read as true; "yes" is not
    // understood and leaves the flag false.
    QTest::newRow("FontBold TRUE") << QByteArray("FontBold=TRUE") << "FontBold"
                                   << "1";
    QTest::newRow("FontBold number") << QByteArray("FontBold=-1") << "FontBold"
                                     << "1";
    QTest::newRow("FontBold fraction") << QByteArray("FontBold=0.4") << "FontBold"
                                       << "1";
    QTest::newRow("FontBold junk kept") << QByteArray("FontBold=yes") << "FontBold"
                                        << "0";
    QTest::newRow("FontItalic true") << QByteArray("FontItalic=true") << "FontItalic"
                                     << "1";
    QTest::newRow("Strikethrough 1") << QByteArray("Strikethrough=1") << "Strikethrough"
                                     << "1";
    QTest::newRow("Underline True") << QByteArray("Underline=True") << "Underline"
                                    << "1";
    QTest::newRow("Underline junk kept") << QByteArray("Underline=maybe") << "Underline"
                                         << "0";
    // The key is in the file, but load leaves RunAtSysTray at 0.
    QTest::newRow("RunAtSysTray is not read") << QByteArray("RunAtSysTray=True") << "RunAtSysTray"
                                              << "0";
    // An unreadable or out-of-range FontSize gives 8, not the first run's 10. The accepted range
    // runs up to 1638, so 1638.5 falls back to 8.
    QTest::newRow("FontSize junk keeps design size") << QByteArray("FontSize=big") << "FontSize"
                                                     << "8";
    QTest::newRow("FontSize 12.5") << QByteArray("FontSize=12.5") << "FontSize"
                                   << "12.5";
    QTest::newRow("FontSize 0.5 too small") << QByteArray("FontSize=0.5") << "FontSize"
                                            << "8";
    QTest::newRow("FontSize 1638 largest") << QByteArray("FontSize=1638") << "FontSize"
                                           << "1638";
    QTest::newRow("FontSize 1638.5 too large") << QByteArray("FontSize=1638.5") << "FontSize"
                                               << "8";
}

void TestStoredSettings::conversions()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    DisplaySettings firstRun;
    // A store over a file that does not exist yields the first-run values; that store is discarded
    // at the end of the statement.
    StoredSettings::load(*SettingsStore::atIniFile(dir.filePath("empty.ini")), firstRun);
    QStringList wanted = fields(firstRun);
    // The row's field is found in the first-run list and its text replaced with the expected one;
    // QVERIFY catches a field name that fields() does not produce.
    const auto at = std::find_if(wanted.begin(), wanted.end(),
                                 [&](const QString& f) { return f.startsWith(field + '='); });
    QVERIFY(at != wanted.end());
    *at = field + '=' + expected;

    QFile ini(dir.filePath("z.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The file holds just this one line under [Settings], so every other key is missing and must
    // load as its first-run value.
    ini.write("[Settings]\n" + line + "\n");
    ini.close();
    auto store = SettingsStore::atIniFile(ini.fileName());
    DisplaySettings s;
    StoredSettings::load(*store, s);
    // Comparing the whole list shows that the line changed only its own field.
    QCOMPARE(fields(s), wanted);
}

void TestStoredSettings::decimalCommaRoundTrips()
{
    // The German locale uses a comma as the decimal separator, which both save and load must
    // follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    auto store = SettingsStore::atIniFile(dir.filePath("z.ini"));
    DisplaySettings s;
    s.FontSize = 12.5;
    QVERIFY(StoredSettings::save(*store, s).ok());
    // The stored text uses the comma, as the locale writes it.
    QCOMPARE(store->GetSetting("Settings", "FontSize"), QStringLiteral("12,5"));
    DisplaySettings back;
    StoredSettings::load(*store, back);
    // Loading under the same locale reads "12,5" back as 12.5.
    QCOMPARE(back.FontSize, 12.5);

    // fromDecimal drops a fraction of zero and keeps at most four decimals, rounding 1234.56789 to
    // "1234,5679".
    QCOMPARE(SettingsText::fromDecimal(10.0), QStringLiteral("10"));
    QCOMPARE(SettingsText::fromDecimal(9.75), QStringLiteral("9,75"));
    QCOMPARE(SettingsText::fromDecimal(1234.56789), QStringLiteral("1234,5679"));
}

void TestStoredSettings::storeSemantics()
{
    QTemporaryDir dir;
    auto store = SettingsStore::atIniFile(dir.filePath("z.ini"));
    // A missing key gives the fallback when one is passed, and a null QString when none is.
    QCOMPARE(store->GetSetting("Nowhere", "Nothing", "fallback"), QStringLiteral("fallback"));
    QCOMPARE(store->GetSetting("Nowhere", "Nothing"), QString());
    QVERIFY(store->SaveSetting("Settings", "FontName", "Comic, Sans").ok());
    QVERIFY(store->SaveSetting("Settings", "FontName", "Arial").ok());
    // Another handle on the same file sees each write at once.
    auto other = SettingsStore::atIniFile(dir.filePath("z.ini"));
    QCOMPARE(other->GetSetting("Settings", "FontName"), QStringLiteral("Arial"));
    QVERIFY(store->SaveSetting("Settings", "FontName", "Comic, Sans").ok());
    // The second store sees the value change back at once.
    QCOMPARE(other->GetSetting("Settings", "FontName"), QStringLiteral("Comic, Sans"));
}

void TestStoredSettings::handEditWhileRunning_data()
{
    // What the program does with the font name before the user edits it in the file by hand
    // (empty: nothing), whether it saves before that edit, and the name the file holds after
    // the next save, which also stores an interval changed in the program.
    QTest::addColumn<QString>("programName");
    QTest::addColumn<bool>("savedBeforeEdit");
    QTest::addColumn<QString>("stored");
    QTest::newRow("left alone in the program: the hand's name stays")
        << QString() << false << "Arial Black";
    QTest::newRow("changed in the program: the program's name")
        << "Courier New" << false << "Courier New";
    QTest::newRow("changed and saved before the edit: the hand's name stays")
        << "Courier New" << true << "Arial Black";
}

void TestStoredSettings::handEditWhileRunning()
{
    QFETCH(QString, programName);
    QFETCH(bool, savedBeforeEdit);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The file starts with the bytes that a save of first-run values writes.
    write(firstRunSettingsWith());
    auto store = SettingsStore::atIniFile(path);
    DisplaySettings s;
    StoredSettings::load(*store, s);
    if (!programName.isEmpty())
        s.FontName = programName;
    if (savedBeforeEdit)
        QVERIFY(StoredSettings::save(*store, s).ok());
    // The hand edit replaces the file while the program still holds the values it loaded, and
    // possibly a changed name.
    write(firstRunSettingsWith({{"FontName", "Arial Black"}}));
    // The interval change is made only in the program, so the next save must write it as
    // DispInterval=5.
    s.DispInterval = 5;
    QVERIFY(StoredSettings::save(*store, s).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The rows show which name wins: one unchanged since the last load, or since a save made
    // before the edit, keeps the hand's Arial Black, while an unsaved change made in the program
    // overwrites it.
    QCOMPARE(f.readAll(),
             firstRunSettingsWith({{"FontName", stored.toUtf8()}, {"DispInterval", "5"}}));
    // The next load takes what the file holds.
    DisplaySettings next;
    // A fresh load shows that the store's reads agree with the bytes on disk.
    StoredSettings::load(*store, next);
    QCOMPARE(next.FontName, stored);
    QCOMPARE(next.DispInterval, 5);
}

QTEST_APPLESS_MAIN(TestStoredSettings)
#include "tst_storedsettings.moc"
