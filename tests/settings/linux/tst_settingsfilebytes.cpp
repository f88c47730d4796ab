// The settings file as the program writes it, byte for byte: every key of [Settings] in the
// order of their names in a new file, and the [Choices] section beside it keeping the order of
// its keys.
#include "SettingsFile.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsFileBytes : public QObject
{
    Q_OBJECT
private slots:
    void saveWritesEveryKey_data();
    void saveWritesEveryKey();
    void choices_data();
    void choices();
};

void TestSettingsFileBytes::saveWritesEveryKey_data()
{
    // The fields a row changes from the design values, and the file a save then writes.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("after a first run's load") << "firstRun" << firstRunSettingsWith();
    QTest::newRow("design values")
        << "" << firstRunSettingsWith({{"AutoDisplay", "False"}, {"FontSize", "8"}});
    QTest::newRow("every field") << "all"
                                 << firstRunSettingsWith({{"DispDuration", "7"},
                                                          {"DispInterval", "24"},
                                                          {"FontBold", "True"},
                                                          {"FontColor", "-16777216"},
                                                          {"FontItalic", "True"},
                                                          {"FontName", "\"Comic, Sans\""},
                                                          {"FontSize", "1234.5679"},
                                                          {"RandomLocation", "1"},
                                                          {"RandomMessage", "1"},
                                                          {"RunAtSysTray", "True"},
                                                          {"Strikethrough", "True"},
                                                          {"Underline", "True"}});
    // The two options are stored as 0 for the first and 1 for any other; the lists' indexes
    // as they are.
    QTest::newRow("out of range") << "range"
                                  << firstRunSettingsWith({{"AutoDisplay", "False"},
                                                           {"DispDuration", "-1"},
                                                           {"DispInterval", "30"},
                                                           {"FontSize", "9.375"},
                                                           {"RandomLocation", "1"},
                                                           {"RandomMessage", "1"}});
}

void TestSettingsFileBytes::saveWritesEveryKey()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, stored);
    QTemporaryDir dir;
    auto store = SettingsStore::atIniFile(dir.filePath("z.ini"));
    DisplaySettings s;
    if (change == "firstRun") {
        StoredSettings::load(*store, s);
    } else if (change == "all") {
        s.AutoDisplay = true;
        s.DispInterval = 24;
        s.DispDuration = 7;
        s.RandomMessage = 1;
        s.RandomLocation = 1;
        s.FontColor = qint32(0xFF000000);
        s.FontName = "Comic, Sans";
        s.FontSize = 1234.56789;
        s.FontBold = s.FontItalic = s.Strikethrough = s.Underline = true;
        s.RunAtSysTray = true;
    } else if (change == "range") {
        s.DispInterval = 30;
        s.DispDuration = -1;
        s.RandomMessage = 5;
        s.RandomLocation = -1;
        s.FontSize = 9.375;
    }
    QVERIFY(StoredSettings::save(*store, s).ok());
    QFile f(dir.filePath("z.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), stored);
}

void TestSettingsFileBytes::choices_data()
{
    // The file before, the choices it loads, the one changed, and the file a save then writes
    // (a save changes every choice: each hold is turned over, the monitors move on by one).
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("doNotDisturb");
    QTest::addColumn<int>("monitors");
    QTest::addColumn<QByteArray>("after");
    // The file keeps the order of its sections and keys; a key it lacks goes to the end of its
    // section.
    const QByteArray settings = "[Settings]\nAutoDisplay=False\nFontName=x\n";
    QTest::newRow("absent: design defaults")
        << QByteArray() << false << true << 0
        << QByteArray("[Choices]\nHoldDuringDoNotDisturb=False\nHoldWhileFullScreen=True\n"
                      "ShowMessagesOn=1\n");
    QTest::newRow("stored, beside [Settings]")
        << settings + "\n[Choices]\nHoldWhileFullScreen=True\nHoldDuringDoNotDisturb=False\n"
                      "ShowMessagesOn=1\n"
        << true << false << 1
        << settings + "\n[Choices]\nHoldWhileFullScreen=False\nHoldDuringDoNotDisturb=True\n"
                      "ShowMessagesOn=2\n";
    QTest::newRow("every monitor")
        << QByteArray("[Choices]\nShowMessagesOn=2\n") << false << true << 2
        << QByteArray("[Choices]\nShowMessagesOn=0\nHoldDuringDoNotDisturb=False\n"
                      "HoldWhileFullScreen=True\n");
    QTest::newRow("unreadable texts keep the defaults")
        << QByteArray("[Choices]\nHoldWhileFullScreen=yes\nHoldDuringDoNotDisturb=maybe\n"
                      "ShowMessagesOn=every\n")
        << false << true << 0
        << QByteArray("[Choices]\nHoldWhileFullScreen=True\nHoldDuringDoNotDisturb=False\n"
                      "ShowMessagesOn=1\n");
    QTest::newRow("a monitor choice out of range reads as the primary")
        << QByteArray("[Choices]\nShowMessagesOn=3\n") << false << true << 0
        << QByteArray("[Choices]\nShowMessagesOn=1\nHoldDuringDoNotDisturb=False\n"
                      "HoldWhileFullScreen=True\n");
}

void TestSettingsFileBytes::choices()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, fullScreen);
    QFETCH(bool, doNotDisturb);
    QFETCH(int, monitors);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("z.ini");
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    auto store = SettingsStore::atIniFile(path);
    ShowChoices c;
    StoredSettings::loadChoices(*store, c);
    QCOMPARE(c.HoldWhileFullScreen, fullScreen);
    QCOMPARE(c.HoldDuringDoNotDisturb, doNotDisturb);
    QCOMPARE(c.ShowMessagesOn, monitors);
    // The [Settings] section a load and a save of the choices leave as they were.
    DisplaySettings s;
    StoredSettings::load(*store, s);
    const DisplaySettings loaded = s;

    c.HoldWhileFullScreen = !c.HoldWhileFullScreen;
    c.HoldDuringDoNotDisturb = !c.HoldDuringDoNotDisturb;
    c.ShowMessagesOn = (c.ShowMessagesOn + 1) % 3;
    QVERIFY(StoredSettings::saveChoices(*store, c).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    StoredSettings::load(*store, s);
    QCOMPARE(s.AutoDisplay, loaded.AutoDisplay);
    QCOMPARE(s.FontName, loaded.FontName);
}

QTEST_APPLESS_MAIN(TestSettingsFileBytes)
#include "tst_settingsfilebytes.moc"
