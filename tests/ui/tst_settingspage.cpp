// The settings page is the settings in memory: what the user picks is what the show uses and
// what the next save stores, and what was stored is what the page shows.
#include "RecordingPrompt.h"
#include "SettingsFile.h"
#include "TestFiles.h"
#include "ThisSystem.h"
#include "WhenOpen.h"
#include "core/AppFolder.h"
#include "core/AtomicWrite.h"
#include "core/Browser.h"
#include "display/ShowCycle.h"
#include "settings/DisplaySettings.h"
#include "settings/LogonLaunch.h"
#include "settings/MessageFontDialog.h"
#include "settings/SettingsStore.h"
#include "ui/FrmAll.h"
#include "ui/ImageButton.h"
#include "ui/SettingsKeeper.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFiles;

namespace {

// The log-on entry the suite makes has a name of its own: a run never touches the entry of the
// program installed on the same machine.
const QString kTestName = QStringLiteral("zentrivo-suite");
// A Browser whose openUrl returns true for every URL without opening anything; Window installs it
// so no real browser starts while a test runs.
struct NoBrowser : Browser
{
    bool openUrl(const QUrl&) override { return true; }
};

// The main window on a one-program library, with its settings file (`settings`, or none when
// empty) and its log-on entry in a folder of their own.
struct Window
{
    // Collects every message box the window asks for; the tests read `shown` to check a box's
    // text, icon and buttons, or that none was shown.
    RecordingPrompt prompt;
    NoBrowser browser;
    // Holds the settings file, the log-on entry and the program library; it is declared before
    // `ini`, which is built from it, because members are initialised in declaration order.
    QTemporaryDir dir;
    QString ini = dir.filePath("config/zentrivo/zentrivo.ini");
    // The store and the window are created in the constructor only after every override and the
    // settings file are in place; `frm` is built on `*store`.
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<FrmAll> frm;

    // The prompt and browser hooks are set first, so nothing the window does while being built
    // reaches a real box or browser. XDG_CONFIG_HOME points into `dir`, which is why `ini` lies
    // under config/zentrivo and why the failure test can block config/autostart. The library holds
    // one plugin, Calm, listed in FileNames.txt.
    explicit Window(const QByteArray& settings)
    {
        Prompt::set(&prompt);
        Browser::set(&browser);
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        const QString app = dir.filePath("app");
        writeFile(app + "/plugins/Calm.txt", rec("breathe"));
        writeFile(app + "/FileNames.txt", rec("Calm"));
        AppFolder::setOverride(app);
        AppFolder::setBaseNameOverride(kTestName);
        LogonLaunch::setExecutablePathOverride("/opt/zentrivo/zentrivo");
        // With empty `settings` no file is written, so the window starts as on a first run.
        if (!settings.isEmpty())
            writeFile(ini, settings);
        store = SettingsStore::atIniFile(ini);
        frm = std::make_unique<FrmAll>(*store);
    }
    // The window is destroyed first, while the overrides it uses are still set, and only then are
    // the hooks and overrides cleared.
    ~Window()
    {
        frm.reset();
        (void)LogonLaunch::UpdateRunValue(kTestName, {}, false);
        LogonLaunch::setExecutablePathOverride({});
        AppFolder::setOverride({});
        Prompt::set(nullptr);
        Browser::set(nullptr);
    }
    SettingsPage* page() const { return frm->settingsPage; }
    // Clicks 6 pixels in from the top-left corner instead of at the widget's centre.
    void click(QWidget* w) const { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, 6)); }
};
} // namespace

// QtTest runs each slot as a test; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestSettingsPage : public QObject
{
    Q_OBJECT
private slots:
    void captionsAndStartState();
    void listsHoldEveryChoice();
    void pageChangesReachTheSettings_data();
    void pageChangesReachTheSettings();
    void storedSettingsShowOnThePage();
    void sessionStoresTheseBytes_data();
    void sessionStoresTheseBytes();
    void failuresAreToldByTheWindow_data();
    void failuresAreToldByTheWindow();
};

// A page on default DisplaySettings and a store with no file shows these captions and starts on
// Random, random location and Don't run, with the tray box unchecked.
void TestSettingsPage::captionsAndStartState()
{
    QTemporaryDir dir;
    auto store = SettingsStore::atIniFile(dir.filePath("z.ini"));
    DisplaySettings s;
    SettingsKeeper keeper(s, *store);
    SettingsPage page(keeper);
    QCOMPARE(page.Label3->text(), QStringLiteral("Enter your Program Settings here."));
    QCOMPARE(page.picMessageFrequency->title(), QStringLiteral("Message Frequency"));
    QCOMPARE(page.picMessageDisplay->title(), QStringLiteral("Message Display Order"));
    QCOMPARE(page.picMessageLocation->title(), QStringLiteral("Message Location"));
    QCOMPARE(page.picRun->title(), QStringLiteral("Run on Windows Start-Up"));
    QCOMPARE(page.optMessage[0]->text(), QStringLiteral("Random"));
    QCOMPARE(page.optMessage[1]->text(), QStringLiteral("As Written"));
    QCOMPARE(page.optLocation[0]->text(), QStringLiteral("Randomly on the Screen"));
    QCOMPARE(page.optLocation[1]->text(), QStringLiteral("Centre of the Screen"));
    QCOMPARE(page.optRun->text(), QStringLiteral("Run at start-up"));
    QCOMPARE(page.optDontRun->text(), QStringLiteral("Don't run at start-up"));
    QCOMPARE(page.chkSysTray->text(), QStringLiteral("Start at system tray"));
    QCOMPARE(page.lblNote->text(),
             QStringLiteral("This is a very important setting. Remember that if you want to get "
                            "the most benefit from this program then you must have it running at "
                            "all times.\nIt is also important that you keep your goals in mind, "
                            "hence starting in system tray will be a deterrent to those goals."));
    QStringList texts;
    // The expected texts are looked up among every label in the frequency group, so the order of
    // the labels and any extra label do not matter.
    for (const QLabel* l : page.picMessageFrequency->findChildren<QLabel*>())
        texts << l->text();
    for (const char* t : {"Below you can set the interval between each message and duration for "
                          "which each message is displayed.",
                          "Display every", "Sec", "Display for", "MilliSec"})
        QVERIFY2(texts.contains(QString::fromLatin1(t)), t);

    QVERIFY(page.optMessage[0]->isChecked());
    QVERIFY(page.optLocation[0]->isChecked());
    QVERIFY(page.optDontRun->isChecked());
    QVERIFY(!page.chkSysTray->isChecked());
    // With Don't run chosen the tray box cannot be changed; the other tests click Run before they
    // click it.
    QVERIFY(!page.chkSysTray->isEnabled());
}

void TestSettingsPage::listsHoldEveryChoice()
{
    QTemporaryDir dir;
    auto store = SettingsStore::atIniFile(dir.filePath("z.ini"));
    DisplaySettings s;
    SettingsKeeper keeper(s, *store);
    SettingsPage page(keeper);
    // The lists are empty until fillLists fills them.
    page.fillLists();
    QStringList intervals, durations;
    for (int i = 0; i < page.cboDispInterval->count(); ++i)
        intervals << page.cboDispInterval->itemText(i);
    for (int i = 0; i < page.cboDispDuration->count(); ++i)
        durations << page.cboDispDuration->itemText(i);
    // The intervals are 2 and then every fifth number from 5 to 120, 25 items in all, so index 24
    // is "120".
    QCOMPARE(intervals, (QStringList{"2",  "5",  "10",  "15",  "20",  "25",  "30", "35", "40",
                                     "45", "50", "55",  "60",  "65",  "70",  "75", "80", "85",
                                     "90", "95", "100", "105", "110", "115", "120"}));
    QCOMPARE(durations, (QStringList{"20", "40", "60", "80", "100", "125", "150", "200"}));
    QVERIFY(!page.cboDispInterval->isEditable());
    // The default picks are index 1, "5" seconds, and index 2, "60" milliseconds.
    QCOMPARE(page.cboDispInterval->currentIndex(), 1);
    QCOMPARE(page.cboDispDuration->currentIndex(), 2);
}

// `change` names the step the test takes, `key` the key under Settings it reaches, and `stored`
// the text expected there. The lists store the index and not the value: picking "120" stores 24
// and picking "200" stores 7.
void TestSettingsPage::pageChangesReachTheSettings_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("As Written") << "asWritten"
                                << "RandomMessage"
                                << "1";
    QTest::newRow("Centre of the Screen") << "centre"
                                          << "RandomLocation"
                                          << "1";
    QTest::newRow("interval 120 s") << "interval24"
                                    << "DispInterval"
                                    << "24";
    QTest::newRow("duration 200 ms") << "duration7"
                                     << "DispDuration"
                                     << "7";
    QTest::newRow("back to Random") << "random"
                                    << "RandomMessage"
                                    << "0";
}

void TestSettingsPage::pageChangesReachTheSettings()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    const QString ini = dir.filePath("z.ini");
    auto store = SettingsStore::atIniFile(ini);
    DisplaySettings s;
    SettingsKeeper keeper(s, *store);
    SettingsPage page(keeper);
    page.fillLists();
    // The page is shown so that the mouse clicks reach its buttons.
    page.show();
    if (change == "asWritten")
        QTest::mouseClick(page.optMessage[1], Qt::LeftButton, {}, QPoint(6, 6));
    else if (change == "centre")
        QTest::mouseClick(page.optLocation[1], Qt::LeftButton, {}, QPoint(6, 6));
    else if (change == "interval24")
        page.cboDispInterval->setCurrentIndex(24);
    else if (change == "duration7")
        page.cboDispDuration->setCurrentIndex(7);
    else if (change == "random") {
        // Switching to As Written and back to Random checks that going back stores 0 and not only
        // that a change stores 1.
        QTest::mouseClick(page.optMessage[1], Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(page.optMessage[0], Qt::LeftButton, {}, QPoint(6, 6));
    }
    QVERIFY(!QFile::exists(ini)); // stored at the next save
    // Only saveSettings writes the page's state into the store.
    page.saveSettings();
    QCOMPARE(store->GetSetting("Settings", key), stored);
    // Index 24 is "120" seconds, so the interval reads 120 × 1000 = 120000 ms; index 7 is "200"
    // milliseconds.
    if (change == "interval24")
        QCOMPARE(s.intervalMs(), 120000);
    if (change == "duration7")
        QCOMPARE(s.durationMs(), 200);
}

void TestSettingsPage::storedSettingsShowOnThePage()
{
    QTemporaryDir dir;
    auto store = SettingsStore::atIniFile(dir.filePath("z.ini"));
    // Each stored value is an index into a list: interval 3 is "15" in 2, 5, 10, 15, and duration
    // 5 is "125" in 20, 40, 60, 80, 100, 125.
    QVERIFY(store->SaveSetting("Settings", "DispInterval", "3").ok());
    QVERIFY(store->SaveSetting("Settings", "DispDuration", "5").ok());
    QVERIFY(store->SaveSetting("Settings", "RandomMessage", "1").ok());
    QVERIFY(store->SaveSetting("Settings", "RandomLocation", "1").ok());
    DisplaySettings s;
    SettingsKeeper keeper(s, *store);
    SettingsPage page(keeper);
    // The lists are filled before loadSettings, so the stored indexes have items to select.
    page.fillLists();
    page.loadSettings();
    QCOMPARE(page.cboDispInterval->currentText(), QStringLiteral("15"));
    QCOMPARE(page.cboDispDuration->currentText(), QStringLiteral("125"));
    QVERIFY(page.optMessage[1]->isChecked());
    QVERIFY(page.optLocation[1]->isChecked());
    // The settings keep the indexes as they were stored, not the seconds or milliseconds they
    // stand for.
    QCOMPARE(s.DispInterval, 3);
    QCOMPARE(s.DispDuration, 5);
}

void TestSettingsPage::sessionStoresTheseBytes_data()
{
    QTest::addColumn<QByteArray>("before"); // the settings file at launch; empty: none
    QTest::addColumn<bool>("changeEverything");
    QTest::addColumn<QByteArray>("after"); // the settings file after leaving
    // No file at launch and nothing changed: leaving writes what firstRunSettingsWith gives.
    QTest::newRow("first run") << QByteArray() << false << firstRunSettingsWith();
    // The tray box, stored first and on its own, keeps its line; the keys added later follow in
    // the order of their names.
    QTest::newRow("every setting changed")
        << QByteArray("[Settings]\nAutoDisplay=False\n") << true
        << QByteArray("[Settings]\nAutoDisplay=True\nRunAtSysTray=True\nDispDuration=7\n"
                      "DispInterval=24\nFontBold=True\nFontColor=5649426\nFontItalic=True\n"
                      "FontName=DejaVu Serif\nFontSize=12.5\nRandomLocation=1\nRandomMessage=1\n"
                      "Strikethrough=True\nUnderline=True\n");
}

// The settings file a session leaves behind, byte for byte: what every control stores, in
// which text form, and what a first run stores.
void TestSettingsPage::sessionStoresTheseBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, changeEverything);
    QFETCH(QByteArray, after);
    // Window writes `before` as the settings file before the window is built, or none for the
    // first-run row.
    Window w(before);
    // Form_Load has to succeed before any control is used.
    QVERIFY(w.frm->Form_Load({}));
    if (changeEverything) {
        w.frm->mnuPop_Click();
        // The page is made the one on show so that the clicks below reach it.
        w.frm->ShowPage(w.page());
        w.page()->cboDispInterval->setCurrentIndex(24);
        w.page()->cboDispDuration->setCurrentIndex(7);
        w.click(w.page()->optMessage[1]);
        w.click(w.page()->optLocation[1]);
        // Run at start-up is clicked before the tray box, because the box stays disabled until Run
        // is chosen.
        w.click(w.page()->optRun);
        w.click(w.page()->chkSysTray);
        // The tray box is stored at once, on its own.
        QCOMPARE(ThisSystem::comparableIni(readFile(w.ini)),
                 ThisSystem::comparableIni(before + "RunAtSysTray=True\n"));
        bool confirmed = false;
        // The handler is registered before the click that opens the dialog; `confirmed` proves it
        // ran and pressed OK. The colour is stored with red in the low byte: 0x563412 = 86·65536 +
        // 52·256 + 18 = 5649426.
        whenOpen<MessageFontDialog>([&](MessageFontDialog* d) {
            d->cboFace->setEditText("DejaVu Serif");
            d->txtSize->setValue(12.5);
            d->chkBold->setChecked(true);
            d->chkItalic->setChecked(true);
            d->chkStrikeout->setChecked(true);
            d->chkUnderline->setChecked(true);
            d->setShownColor(QColor(0x12, 0x34, 0x56));
            d->buttons->button(QDialogButtonBox::Ok)->click();
            confirmed = true;
        });
        w.click(w.page()->picFont);
        QVERIFY(confirmed);
        // The show is still running when the window unloads; in the expected file AutoDisplay has
        // turned from False to True.
        w.frm->showCycle->cmdStart_Click();
        QVERIFY(w.frm->showCycle->isShowing());
    }
    // Unload writes the remaining settings; the file is then compared with `after` in the form
    // ThisSystem::comparableIni gives.
    w.frm->Unload();
    QCOMPARE(ThisSystem::comparableIni(readFile(w.ini)), ThisSystem::comparableIni(after));
    // Neither row may cause a message box.
    QVERIFY(w.prompt.shown.isEmpty());
}

void TestSettingsPage::failuresAreToldByTheWindow_data()
{
    QTest::addColumn<QString>("fails");
    QTest::addColumn<QString>("told"); // the box's text
    // Only the Linux entry, a file in a folder of the test's own, can be made to fail here.
    if (ThisSystem::kLinux)
        QTest::newRow("log-on entry") << "entry"
                                      << "Error 5 opening key\r\n";
    QTest::newRow("tray box") << "tray"
                              << "The settings could not be saved to the file \"%1\".\n"
                                 "No space left on device";
}

// The settings code says what failed; the main window shows it, as it always has.
void TestSettingsPage::failuresAreToldByTheWindow()
{
    QFETCH(QString, fails);
    QFETCH(QString, told);
    // Both rows start from a file with this one line and compare against it afterwards.
    const QByteArray before = "[Settings]\nAutoDisplay=False\n";
    Window w(before);
    QVERIFY(w.frm->Form_Load({}));
    w.frm->ShowPage(w.page());
    if (fails == "entry") {
        // A plain file where the autostart folder would go makes writing the log-on entry fail
        // when Run is clicked.
        writeFile(w.dir.filePath("config/autostart"), "a file where the folder should be");
        w.click(w.page()->optRun);
        // The failure is told in exactly one box, which has no icon.
        QCOMPARE(w.prompt.shown.size(), 1);
        QCOMPARE(w.prompt.shown[0].text, told);
        QCOMPARE(w.prompt.shown[0].icon, Prompt::Icon::None);
        // The choice is on the page all the same, as it was.
        QVERIFY(w.page()->optRun->isChecked());
        QVERIFY(w.page()->chkSysTray->isEnabled());
    } else {
        // Run is chosen while writes still work, so the tray box is enabled and the log-on entry
        // is written.
        w.click(w.page()->optRun);
        // Every atomic write fails at its commit step until the failure is set back to None.
        AtomicWrite::failAtForTests(AtomicWrite::Step::Commit);
        w.click(w.page()->chkSysTray);
        // The second click unchecks the box again, so two saves are tried and both fail.
        w.click(w.page()->chkSysTray);
        AtomicWrite::failAtForTests(AtomicWrite::Step::None);
        // Neither failed save changed a byte of the file.
        QCOMPARE(readFile(w.ini), before);
        QCOMPARE(w.prompt.shown.size(), 1); // once a run
        QCOMPARE(w.prompt.shown[0].text, told.arg(QDir::toNativeSeparators(w.ini)));
        QCOMPARE(w.prompt.shown[0].icon, Prompt::Icon::Critical);
    }
    // In both rows the box offers only an OK button.
    QCOMPARE(w.prompt.shown[0].buttons, Prompt::Buttons::Ok);
}

// QTEST_MAIN supplies main; the .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
