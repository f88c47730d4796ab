/*
 * Exercises the message show end to end over a temporary application folder. Each test builds a
 * Rig whose ShowCycle reads the selection list and message files written there, while init
 * installs a fake screen and a scripted random source that cleanup removes again. A beat fires the
 * show's pacing clock, waits out any gathering of messages, and returns the label text when the
 * display window is visible; endMessage fires that window's duration clock, after which the tests
 * expect the pacing clock to run again. Rig::told keeps the order of the signals the show emits,
 * so tests can check saving, state changes and making way. Later tests drive FrmDisp directly to
 * check font, placement and the cutting of messages larger than the screen.
 */
#include "TestFiles.h"
#include "core/Screen.h"
#include "display/FrmDisp.h"
#include "display/MessagePool.h"
#include "display/Placement.h"
#include "display/RandomSource.h"
#include "display/ShowCycle.h"
#include "settings/DisplaySettings.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <memory>

using namespace TestFiles;

namespace {

// A selection list ticking one program file, p, whose three ticked messages a, b and c give the
// as-written order the tests expect to cycle through; a #FALSE# entry is left out of the pool, as
// rebuiltPoolShowsOnlyWhatIsTicked shows.
const Files kAbc{{"FileNames.txt", "\"p\",#TRUE#\r\n"},
                 {"plugins/p.txt", "\"a\",#TRUE#\r\n\"b\",#TRUE#\r\n\"c\",#TRUE#\r\n"}};

// The screen size the show places messages against. Tests change screen to try smaller screens,
// and the 1280 by 960 default is what the worked placement numbers below use.
class FakeScreen : public Screen
{
public:
    QSize screen{1280, 960};
    QSize size() const override { return screen; }
};

// Hands out the values a test chose, in order; counts draws past the end.
class ScriptedRandom : public RandomSource
{
public:
    // Consumed from the front, one value per draw, so a test scripts the draws in the order the
    // code makes them.
    QList<double> values;
    int overdrawn = 0;
    // Once the script runs out this returns 0.0 and counts the draw, so an assertion that
    // overdrawn is 0 proves the code drew no more values than were scripted.
    double next() override
    {
        if (values.isEmpty()) {
            ++overdrawn;
            return 0.0;
        }
        return values.takeFirst();
    }
};

// The show over a temporary application folder, with what it tells the main window written
// down in order: "save" (store the settings now), "on" and "off" (the show state changed) and
// "away" (make way for the messages).
struct Rig
{
    // Declared first, so it is destroyed last, after the store and the cycle that work on files
    // inside it.
    QTemporaryDir dir;
    DisplaySettings settings;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ShowCycle> cycle;
    // Filled by the signal handlers below, in the order the show emits them.
    QStringList told;

    explicit Rig(const Files& files)
    {
        writeFiles(dir.path(), files);
        store = SettingsStore::atIniFile(dir.filePath("settings.ini"));
        // Tests change these fields after construction and expect the show to follow, as in
        // randomChoice, where RandomMessage is set to 0 before the start.
        settings.RandomMessage = 1;  // "As Written"
        settings.RandomLocation = 1; // "Centre of the Screen"
        cycle = std::make_unique<ShowCycle>(settings, *store, dir.path());
        QObject::connect(cycle.get(), &ShowCycle::aboutToToggle, [this] { told << "save"; });
        QObject::connect(cycle.get(), &ShowCycle::showingChanged, [this](bool on) {
            // Checked inside the handler, so the show must already report the new state when it
            // emits the signal.
            QCOMPARE(cycle->isShowing(), on);
            told << (on ? "on" : "off");
        });
        QObject::connect(cycle.get(), &ShowCycle::startPressed, [this] { told << "away"; });
    }
    // The display window outlives the cycle (messageGoesAfterTheMainWindowIsGone relies on that),
    // so it is deleted here while the cycle can still name it.
    ~Rig()
    {
        if (cycle)
            delete cycle->displayWindow();
        cycle.reset();
        // Flushes objects scheduled with deleteLater, so nothing from this test is still alive
        // when the next one starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The press of a start control, and the gathering of the messages it began.
    void start()
    {
        cycle->cmdStart_Click();
        waitForPool();
    }
    void waitForPool()
    {
        // Returns at once when nothing is being gathered, so a beat with the pool already in does
        // not wait out the 60 s timeout.
        if (!cycle->isGathering())
            return;
        // The spy is made only while a gathering is pending, so poolReady cannot have arrived
        // before it; it is delivered through the event loop that wait runs.
        QSignalSpy ready(cycle.get(), &ShowCycle::poolReady);
        QVERIFY(ready.wait(60000));
    }
    // Every gathering begun, also one a stop left behind, has ended and been heard of.
    static void settle()
    {
        // Waits for the worker threads of the global pool, then delivers the results they queued
        // and the deletions those results scheduled, so a gathering a stop abandoned has fully
        // ended.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Whether a message is on the screen.
    bool visible() const
    {
        // Null before the first message is shown, as beatBeforeTheMessagesAreInShowsOnceTheyAre
        // asserts.
        FrmDisp* w = cycle->displayWindow();
        return w && w->isVisible();
    }
    // One beat; the text it put on the screen, or nothing. A beat before the messages are
    // in shows once they are.
    QString beat()
    {
        cycle->Timer1_Timer();
        waitForPool();
        return visible() ? cycle->displayWindow()->LblDisp()->text() : QString();
    }
    // The duration clock of the visible message fires.
    void endMessage()
    {
        // Does nothing when no message is visible, so a test may call it after an empty beat or a
        // stop.
        if (visible())
            cycle->displayWindow()->Timer1_Timer();
    }
};
} // namespace

class TestShowCycle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void asWrittenCyclesAndResumesAfterAStop();
    void rebuiltPoolShowsOnlyWhatIsTicked();
    void beatBeforeTheMessagesAreInShowsOnceTheyAre();
    void stopWhileGatheringDropsWhatWasGathered();
    void startStopStartGathersTheNewestFiles();
    void randomChoice_data();
    void randomChoice();
    void randomDrawsMessageThenVerticalThenHorizontal();
    void intervals_data();
    void intervals();
    void durations_data();
    void durations();
    void cycleIsIntervalThenDuration();
    void stopWhileVisibleRemovesItAndNoBeatFollows();
    void startWithoutSelectionList();
    void eachPressSavesTheStateBeforeIt();
    void stopHonoursStoredShowState_data();
    void stopHonoursStoredShowState();
    void emptyPoolShowsNothing();
    void messageInWholeFontCentredAndFitted();
    void markupIsShownAsWritten();
    void messageGoesAfterTheMainWindowIsGone();
    void oneWindowStartsEveryMessageFromItsDesign();
    void messageLargerThanTheScreenIsCut_data();
    void messageLargerThanTheScreenIsCut();
    void flashedTextIsTheWholeMessageCut_data();
    void flashedTextIsTheWholeMessageCut();
    void windowStaysOnTopAndTakesNeitherFocusNorClick();

private:
    // Installed as the process-wide screen and random source by init, and removed by cleanup.
    FakeScreen m_screen;
    ScriptedRandom m_random;
};

void TestShowCycle::init()
{
    Screen::set(&m_screen);
    // Leftover values from an earlier test would otherwise be drawn first.
    m_random.values.clear();
    m_random.overdrawn = 0;
    RandomSource::set(&m_random);
}

void TestShowCycle::cleanup()
{
    // Cleared so that no code running after the test draws from or measures against this object's
    // members.
    RandomSource::set(nullptr);
    Screen::set(nullptr);
}

// Six beats, each followed by the end of its message, wrap the as-written order twice; a stop
// after b and a new start go on with c, so the position survives a stop. No random value is drawn
// in this mode.
void TestShowCycle::asWrittenCyclesAndResumesAfterAStop()
{
    Rig rig(kAbc);
    rig.cycle->cmdStart_Click();
    QVERIFY(rig.cycle->isShowing());
    QStringList shown;
    for (int i = 0; i < 6; ++i) {
        shown << rig.beat();
        rig.endMessage();
    }
    QCOMPARE(shown, (QStringList{"a", "b", "c", "a", "b", "c"}));

    QCOMPARE(rig.beat(), "a");
    rig.endMessage();
    QCOMPARE(rig.beat(), "b");
    // The same control both stops and starts the show.
    rig.cycle->cmdStart_Click();
    QVERIFY(!rig.cycle->isShowing());
    rig.cycle->cmdStart_Click();
    QCOMPARE(rig.beat(), "c");
    QCOMPARE(m_random.overdrawn, 0);
}

// After the stop, p is rewritten with only a ticked; the new start gathers again, and the next
// index goes back to 0 because the old position points past the new pool.
void TestShowCycle::rebuiltPoolShowsOnlyWhatIsTicked()
{
    Rig rig(kAbc);
    rig.cycle->cmdStart_Click();
    QCOMPARE(rig.beat(), "a");
    rig.endMessage();
    QCOMPARE(rig.beat(), "b");
    rig.cycle->cmdStart_Click(); // stop, with "c" next

    writeFiles(rig.dir.path(), {{"plugins/p.txt", "\"a\",#TRUE#\r\n\"b\",#FALSE#\r\n"}});
    rig.start();
    QCOMPARE(rig.cycle->pool().messages(), QStringList{"a"});
    QCOMPARE(rig.cycle->NextMessageIndex(), 0);
    QCOMPARE(rig.beat(), "a");
}

void TestShowCycle::beatBeforeTheMessagesAreInShowsOnceTheyAre()
{
    Rig rig(kAbc);
    QSignalSpy ready(rig.cycle.get(), &ShowCycle::poolReady);
    rig.cycle->cmdStart_Click();
    QVERIFY(rig.cycle->isGathering());
    // The press emits save, on and away before any message is in; the beat that follows finds no
    // window yet.
    QCOMPARE(rig.told, (QStringList{"save", "on", "away"}));
    rig.cycle->Timer1_Timer();
    QVERIFY(!rig.cycle->displayWindow());

    QVERIFY(ready.wait(60000));
    FrmDisp* w = rig.cycle->displayWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->LblDisp()->text(), "a");
    // The pacing clock stays stopped while the message is up and starts again only when its
    // duration ends.
    QVERIFY(!rig.cycle->pacingClock().isActive());
    rig.endMessage();
    QVERIFY(rig.cycle->pacingClock().isActive());
    QCOMPARE(rig.beat(), "b");
}

// A stop while gathering must drop the gathering. Even after settle lets the worker finish,
// poolReady never arrives, the pool stays empty and no window appears.
void TestShowCycle::stopWhileGatheringDropsWhatWasGathered()
{
    Rig rig(kAbc);
    QSignalSpy ready(rig.cycle.get(), &ShowCycle::poolReady);
    rig.cycle->cmdStart_Click();
    rig.cycle->Timer1_Timer(); // waits for the messages
    rig.cycle->cmdStart_Click();
    QVERIFY(!rig.cycle->isShowing());
    QVERIFY(!rig.cycle->isGathering());

    Rig::settle();
    QCOMPARE(ready.count(), 0);
    QVERIFY(rig.cycle->pool().isEmpty());
    QVERIFY(!rig.cycle->displayWindow());
    QVERIFY(!rig.cycle->pacingClock().isActive());
    QCOMPARE(rig.told, (QStringList{"save", "on", "away", "save", "off"}));
}

// Start and stop leave a gathering behind; the files are then rewritten before a second start.
// Exactly one poolReady arrives, and it carries only the new file's message.
void TestShowCycle::startStopStartGathersTheNewestFiles()
{
    Rig rig(kAbc);
    rig.cycle->cmdStart_Click();
    rig.cycle->cmdStart_Click();
    writeFiles(rig.dir.path(),
               {{"FileNames.txt", "\"q\",#TRUE#\r\n"}, {"plugins/q.txt", "\"new\",#TRUE#\r\n"}});
    QSignalSpy ready(rig.cycle.get(), &ShowCycle::poolReady);
    rig.cycle->cmdStart_Click();
    Rig::settle();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(rig.cycle->pool().messages(), QStringList{"new"});
    QCOMPARE(rig.beat(), "new");
}

// Each row pairs one scripted draw with the message it must pick: with two messages 0.5 still
// picks the first and 0.51 the second, with three 0.7 picks the middle one and 0.75 the last.
void TestShowCycle::randomChoice_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<double>("r");
    QTest::addColumn<QString>("text");

    const QByteArray two = "\"first\",#TRUE#\r\n\"second\",#TRUE#\r\n";
    const QByteArray three = "\"x0\",#TRUE#\r\n\"x1\",#TRUE#\r\n\"x2\",#TRUE#\r\n";
    QTest::newRow("two, 0.5") << two << 0.5 << "first";
    QTest::newRow("two, 0.51") << two << 0.51 << "second";
    QTest::newRow("three, 0.7") << three << 0.7 << "x1";
    QTest::newRow("three, 0.75") << three << 0.75 << "x2";
}

void TestShowCycle::randomChoice()
{
    QFETCH(QByteArray, program);
    QFETCH(double, r);
    QFETCH(QString, text);

    Rig rig(Files{{"FileNames.txt", "\"p\",#TRUE#\r\n"}, {"plugins/p.txt", program}});
    rig.settings.RandomMessage = 0;
    rig.cycle->cmdStart_Click();
    // Scripted after the start and before the beat, so the draw the beat makes gets r; overdrawn 0
    // proves that beat made no further draw.
    m_random.values = {r};
    QCOMPARE(rig.beat(), text);
    QCOMPARE(m_random.overdrawn, 0);
}

void TestShowCycle::randomDrawsMessageThenVerticalThenHorizontal()
{
    Rig rig(kAbc);
    rig.settings.RandomMessage = 0;
    rig.settings.RandomLocation = 0;
    rig.cycle->cmdStart_Click();
    // Three values in the order the test name gives: 0.75 picks c from the three messages, and the
    // next two place the window as the comment below works out.
    m_random.values = {0.75, 0.5, 0.25};
    QCOMPARE(rig.beat(), "c");
    // top 0.5 x (960 - 29) = 465.5 -> 466, left 0.25 x (1280 - 219) = 265.25 -> 265
    QCOMPARE(rig.cycle->displayWindow()->pos(), QPoint(265, 466));
    QCOMPARE(m_random.overdrawn, 0);
}

void TestShowCycle::intervals_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ms");
    // One row per interval choice, expecting its seconds times 1000 as the pacing clock's
    // interval.
    for (int i = 0; i < IntervalChoices::count; ++i)
        QTest::addRow("%d s", IntervalChoices::seconds(i))
            << i << IntervalChoices::seconds(i) * 1000;
}

void TestShowCycle::intervals()
{
    QFETCH(int, index);
    QFETCH(int, ms);
    Rig rig(kAbc);
    rig.settings.DispInterval = index;
    rig.cycle->cmdStart_Click();
    QCOMPARE(rig.cycle->pacingClock().interval(), ms);
    QVERIFY(rig.cycle->pacingClock().isActive());
    QCOMPARE(rig.cycle->pacingClock().timerType(), Qt::PreciseTimer);
}

void TestShowCycle::durations_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ms");
    // Eight duration choices, index 0 to 7, and the milliseconds each must give.
    const QList<int> expected{20, 40, 60, 80, 100, 125, 150, 200};
    for (int i = 0; i < expected.size(); ++i)
        QTest::addRow("%d ms", expected[i]) << i << expected[i];
}

void TestShowCycle::durations()
{
    QFETCH(int, index);
    QFETCH(int, ms);
    Rig rig(kAbc);
    rig.settings.DispDuration = index;
    rig.cycle->cmdStart_Click();
    // The text is not needed, only a visible window with its duration clock set.
    rig.beat();
    QCOMPARE(rig.cycle->displayWindow()->duration(), ms);
    QTimer& duration = rig.cycle->displayWindow()->durationClock();
    // Set within the duration's last millisecond, the rest waited out when it fires.
    QVERIFY(duration.interval() <= ms && duration.interval() >= ms - 1);
    QVERIFY(duration.isActive());
    QVERIFY(duration.isSingleShot());
    QCOMPARE(duration.timerType(), Qt::PreciseTimer);
}

// With DispInterval left at its default the pacing clock runs at 5000 ms. It runs while no message
// is up and stops while one is.
void TestShowCycle::cycleIsIntervalThenDuration()
{
    Rig rig(kAbc);
    rig.cycle->cmdStart_Click();
    QTimer& pacing = rig.cycle->pacingClock();
    QVERIFY(pacing.isActive());
    QVERIFY(!rig.visible());

    QCOMPARE(rig.beat(), "a");
    // The two clocks never run together.
    QVERIFY(!pacing.isActive());
    QVERIFY(rig.cycle->displayWindow()->durationClock().isActive());

    rig.endMessage();
    QVERIFY(!rig.visible());
    QVERIFY(!rig.cycle->displayWindow()->durationClock().isActive());
    QVERIFY(pacing.isActive());
    QCOMPARE(pacing.interval(), 5000);
}

void TestShowCycle::stopWhileVisibleRemovesItAndNoBeatFollows()
{
    Rig rig(kAbc);
    rig.cycle->cmdStart_Click();
    QCOMPARE(rig.beat(), "a");
    FrmDisp* shown = rig.cycle->displayWindow();
    QSignalSpy ended(shown, &FrmDisp::messageEnded);

    rig.cycle->cmdStart_Click();
    QVERIFY(!shown->isVisible());
    // Every top-level widget is scanned, so a second display window left visible would also fail
    // the test.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.begin(), windows.end(),
                         [](QWidget* w) { return qobject_cast<FrmDisp*>(w) && w->isVisible(); }));
    // Its duration never ends: nothing is announced and nothing restarts the pause.
    QVERIFY(!shown->durationClock().isActive());
    QCOMPARE(ended.size(), 0);
    QVERIFY(!rig.cycle->pacingClock().isActive());
    // AutoDisplay is the in-memory show state, and the stop clears it.
    QVERIFY(!rig.settings.AutoDisplay);
    // Stopping leaves the main window where it is.
    QCOMPARE(rig.told, (QStringList{"save", "on", "away", "save", "off"}));
}

// With no FileNames.txt the press still emits save and away but not on, and no pacing starts; once
// the list is written, the next press emits on between them.
void TestShowCycle::startWithoutSelectionList()
{
    Rig rig(Files{{"plugins/p.txt", "\"a\",#TRUE#\r\n"}});
    rig.cycle->cmdNext_Click();
    // The show stays off, and the main window makes way all the same.
    QVERIFY(!rig.cycle->isShowing());
    QCOMPARE(rig.told, (QStringList{"save", "away"}));
    QVERIFY(!rig.cycle->pacingClock().isActive());

    writeFiles(rig.dir.path(), {{"FileNames.txt", "\"p\",#TRUE#\r\n"}});
    rig.cycle->cmdNext_Click();
    QVERIFY(rig.cycle->isShowing());
    QCOMPARE(rig.told, (QStringList{"save", "away", "save", "on", "away"}));
}

void TestShowCycle::eachPressSavesTheStateBeforeIt()
{
    Rig rig(kAbc);
    // Saving on aboutToToggle stores the state from before the press: after the first press the
    // store says False while the settings already say True.
    QObject::connect(rig.cycle.get(), &ShowCycle::aboutToToggle,
                     [&] { QVERIFY(StoredSettings::save(*rig.store, rig.settings).ok()); });
    const auto stored = [&] {
        return rig.store->GetSetting(StoredSettings::kSection, "AutoDisplay");
    };
    rig.cycle->cmdStart_Click();
    QCOMPARE(stored(), "False");
    QVERIFY(rig.settings.AutoDisplay);
    rig.cycle->cmdStart_Click();
    QCOMPARE(stored(), "True");
    QVERIFY(!rig.settings.AutoDisplay);
}

void TestShowCycle::stopHonoursStoredShowState_data()
{
    // Only a stored value read as false keeps the show running at the second press; an absent or
    // unreadable value lets it stop.
    QTest::addColumn<QString>("stored"); // empty: absent
    QTest::addColumn<bool>("stops");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("absent") << "" << true;
    QTest::newRow("not a boolean") << "x" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("0") << "0" << false;
}

void TestShowCycle::stopHonoursStoredShowState()
{
    QFETCH(QString, stored);
    QFETCH(bool, stops);
    Rig rig(kAbc);
    rig.cycle->cmdStart_Click();
    // Rig's own aboutToToggle handler only records, so the store holds nothing unless this line
    // writes it.
    if (!stored.isEmpty())
        QVERIFY(rig.store->SaveSetting(StoredSettings::kSection, "AutoDisplay", stored).ok());
    rig.cycle->cmdStart_Click();
    QCOMPARE(rig.cycle->isShowing(), !stops);
    QCOMPARE(rig.cycle->pacingClock().isActive(), !stops);
    QCOMPARE(rig.told.contains("off"), stops);
}

void TestShowCycle::emptyPoolShowsNothing()
{
    // The only message is unticked, so the pool is empty. The show still turns on, each beat shows
    // nothing and draws nothing, and the pacing clock keeps running.
    Rig rig(Files{{"FileNames.txt", "\"p\",#TRUE#\r\n"}, {"plugins/p.txt", "\"a\",#FALSE#\r\n"}});
    rig.settings.RandomMessage = 0;
    rig.cycle->cmdStart_Click();
    QVERIFY(rig.cycle->isShowing());
    QCOMPARE(rig.beat(), QString());
    QVERIFY(!rig.visible());
    QVERIFY(rig.cycle->pacingClock().isActive());
    QCOMPARE(m_random.overdrawn, 0);
}

void TestShowCycle::messageInWholeFontCentredAndFitted()
{
    Rig rig(kAbc);
    rig.settings.FontName = "Arial";
    rig.settings.FontSize = 20;
    rig.settings.FontBold = true;
    rig.settings.FontItalic = true;
    rig.settings.Underline = true;
    rig.settings.Strikethrough = true;
    // Shows as red, as the pixel scan below expects.
    rig.settings.FontColor = 0x000000FF;
    rig.cycle->cmdStart_Click();
    rig.beat();

    FrmDisp* w = rig.cycle->displayWindow();
    QLabel* label = w->LblDisp();
    const QFont font = label->font();
    QCOMPARE(font.family(), "Arial");
    QCOMPARE(font.pointSizeF(), 20.0);
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    QVERIFY(font.underline());
    QVERIFY(font.strikeOut());

    // The label fills the window from its corner, and the window is centred: its left edge is at
    // (1280 minus the label width) / 2, and its top edge is worked out the same way from 960.
    QCOMPARE(label->pos(), QPoint(0, 0));
    QCOMPARE(w->size(), label->size());
    QVERIFY(label->width() < 219); // fitted to "a", not left at the design size
    QCOMPARE(w->pos(), QPoint((1280 - label->width()) / 2, (960 - label->height()) / 2));

    // Red text on white inside a dark border.
    const QImage image = label->grab().toImage();
    // A black corner pixel and a white one two pixels in mark the border and the background.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The scan stops at the first pixel that is strongly red and weak in green and blue.
            red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    }
    QVERIFY(red);
}

void TestShowCycle::markupIsShownAsWritten()
{
    Rig rig(Files{{"FileNames.txt", "\"p\",#TRUE#\r\n"},
                  {"plugins/p.txt", "\"a\",#TRUE#\r\n\"<u>a</u>\",#TRUE#\r\n"}});
    rig.cycle->cmdStart_Click();
    rig.beat();
    const int plain = rig.cycle->displayWindow()->LblDisp()->width();
    rig.endMessage();
    // The markup comes back as written, and the label grows wider than for a plain "a", so the
    // tags are laid out as text.
    QCOMPARE(rig.beat(), "<u>a</u>");
    QVERIFY(rig.cycle->displayWindow()->LblDisp()->width() > plain);
}

void TestShowCycle::messageGoesAfterTheMainWindowIsGone()
{
    Rig rig(kAbc);
    rig.cycle->cmdStart_Click();
    rig.beat();
    QPointer<FrmDisp> shown = rig.cycle->displayWindow();
    // The display window outlives the cycle; its own duration clock still ends the message, hides
    // the window and schedules its deletion, which the flush below carries out.
    rig.cycle.reset();
    QVERIFY(shown && shown->isVisible());
    QSignalSpy ended(shown.data(), &FrmDisp::messageEnded);
    shown->Timer1_Timer();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!shown->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shown);
}

// The window as designed: what a message finds before it is dressed.
static void checkDesign(FrmDisp* w)
{
    QLabel* label = w->LblDisp();
    QCOMPARE(label->text(), "Test");
    QCOMPARE(label->font().family(), "Verdana");
    QCOMPARE(label->font().pointSizeF(), 9.75);
    QVERIFY(label->font().bold());
    QVERIFY(!label->font().italic());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The design places the label two pixels in from the window's corner.
    QCOMPARE(label->pos(), QPoint(2, 2));
    QCOMPARE(w->size(), Placement::kDesignSize);
    QVERIFY(!w->durationClock().isActive());
    QVERIFY(!w->isVisible());
}

void TestShowCycle::oneWindowStartsEveryMessageFromItsDesign()
{
    const QString wide = "a message far wider than the window was designed for";
    Rig rig(Files{
        {"FileNames.txt", "\"p\",#TRUE#\r\n"},
        {"plugins/p.txt", QByteArray("\"") + wide.toLatin1() + "\",#TRUE#\r\n\"a\",#TRUE#\r\n"}});
    rig.settings.RandomLocation = 0;
    rig.start();
    FrmDisp* w = rig.cycle->displayWindow();
    QVERIFY(w);
    // The native id is kept, so every beat must reuse this one window and not create a new one.
    const WId native = w->winId();
    checkDesign(w);

    for (int beat = 0; beat < 40; ++beat) {
        // Big and wide, then small and short: nothing of the one may reach the other.
        const bool big = beat % 2 == 0;
        rig.settings.FontName = big ? "DejaVu Serif" : "DejaVu Sans";
        rig.settings.FontSize = big ? 24 : 10;
        rig.settings.FontItalic = big;
        rig.settings.FontColor = big ? 0x0000FF : 0xFF0000;
        // Random placement on beats 0 and 1 of every four and centring on beats 2 and 3, so both
        // the big and the small message meet both placements.
        rig.settings.RandomLocation = beat % 4 < 2 ? 0 : 1;
        m_random.values = {0.75, 0.5};
        QCOMPARE(rig.beat(), big ? wide : "a");
        QCOMPARE(w->winId(), native);

        // The same message on a window fresh from its design.
        FrmDisp fresh;
        fresh.dressLabel(rig.settings.messageFont(),
                         DisplaySettings::colorFromValue(rig.settings.FontColor));
        // The same two values again, so the fresh window draws the same place the show drew.
        m_random.values = {0.75, 0.5};
        fresh.PresentMessage(big ? wide : "a", rig.settings);
        QCOMPARE(w->geometry(), fresh.geometry());
        QCOMPARE(w->LblDisp()->geometry(), fresh.LblDisp()->geometry());
        // Geometry and pixels must match exactly, so no font, colour, size or position from the
        // previous beat may remain.
        QCOMPARE(w->grab().toImage(), fresh.grab().toImage());

        rig.endMessage();
        checkDesign(w);
    }
    // A stop puts it back as well.
    rig.beat();
    // Stopping while a message is up also resets the window to its design, and the show keeps the
    // same window.
    rig.cycle->cmdStart_Click();
    checkDesign(w);
    QCOMPARE(rig.cycle->displayWindow(), w);
}

void TestShowCycle::messageLargerThanTheScreenIsCut_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length"); // characters per line
    QTest::addColumn<bool>("centre");
    // From a short message that fits, through 5,000,000 characters on one line (10 MB at two bytes
    // each), up to 100,000 lines.
    QTest::newRow("1280x960, short") << QSize(1280, 960) << 1 << 20 << true;
    QTest::newRow("1280x960, 2,000 characters") << QSize(1280, 960) << 1 << 2000 << true;
    QTest::newRow("1280x960, 2,000 at a random place") << QSize(1280, 960) << 1 << 2000 << false;
    QTest::newRow("640x480, 10 MB on one line") << QSize(640, 480) << 1 << 5'000'000 << true;
    QTest::newRow("320x200, 300 short lines") << QSize(320, 200) << 300 << 10 << true;
    QTest::newRow("200x100, 50 long lines") << QSize(200, 100) << 50 << 500 << true;
    QTest::newRow("1280x960, 100,000 lines of 200") << QSize(1280, 960) << 100'000 << 200 << true;
}

void TestShowCycle::messageLargerThanTheScreenIsCut()
{
    QFETCH(QSize, screen);
    QFETCH(int, lines);
    QFETCH(int, length);
    QFETCH(bool, centre);
    m_screen.screen = screen;

    QStringList written;
    for (int i = 0; i < lines; ++i) {
        // Each line starts at the letter given by its own index modulo 26, so lines differ and a
        // line cut from the wrong row fails startsWith.
        QString line(length, QChar());
        for (int c = 0; c < length; ++c)
            line[c] = QChar(u'a' + (c + i) % 26);
        written << line;
    }
    const QString text = written.join('\n');
    DisplaySettings settings;
    settings.RandomLocation = centre ? 1 : 0;
    // Drawn only when centre is false; 0.9 pushes the window towards the far corner.
    m_random.values = {0.9, 0.9};
    FrmDisp w;
    const QFont font("DejaVu Sans", 12);
    w.dressLabel(font, Qt::black);
    w.PresentMessage(text, settings);

    QVERIFY(w.width() <= screen.width());
    QVERIFY(w.height() <= screen.height());
    QCOMPARE(w.size(), w.LblDisp()->size());
    // Only a centred window is required to lie wholly on the screen.
    if (centre)
        QVERIFY(QRect(QPoint(), screen).contains(w.geometry()));

    // The start of the message, every line ending at the screen's edge, and as many lines
    // as the screen holds.
    const QFontMetrics metrics(font);
    const QStringList shown = w.LblDisp()->text().split('\n');
    QVERIFY(shown.size() <= written.size());
    const bool tooTall = shown.size() < written.size();
    // When lines were dropped, one more line would not have fitted in the screen's height,
    // counting line spacing without the last leading plus the 2 pixels the checks allow.
    if (tooTall)
        QVERIFY((shown.size() + 1) * metrics.lineSpacing() - metrics.leading() + 2 >
                screen.height());
    // Whole: nothing of what is kept lies beyond the window's edge.
    QVERIFY(shown.size() * metrics.lineSpacing() - metrics.leading() + 2 <= screen.height());
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY(written[i].startsWith(shown[i]));
        QVERIFY(metrics.horizontalAdvance(shown[i]) + 2 <= w.width());
        // A cut line keeps every character that fits: one character more would pass the screen's
        // width.
        if (shown[i].size() < written[i].size())
            QVERIFY(metrics.horizontalAdvance(written[i].left(shown[i].size() + 1)) + 2 >
                    screen.width());
    }
    // When nothing was cut in either direction, the label holds the message unchanged.
    if (!tooTall && shown == written.mid(0, shown.size()))
        QCOMPARE(w.LblDisp()->text(), text);
}

void TestShowCycle::flashedTextIsTheWholeMessageCut_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("fontSize");
    const QByteArray line(3000, 'w');
    QTest::newRow("1 MB on one line") << QSize(1280, 960) << QByteArray(1'000'000, 'i') << 12;
    QTest::newRow("300 lines of 3,000") << QSize(640, 480) << (line + "\n").repeated(300) << 12;
    QTest::newRow("short lines, small font")
        << QSize(1280, 960) << QByteArray("a line\n").repeated(100'000) << 6;
    // Mixes CR LF pairs with lone CR and lone LF breaks, so the cut must treat all three ways of
    // ending a line.
    QTest::newRow("pairs and lone breaks, large font")
        << QSize(320, 200) << QByteArray("ab\r\n\r\r\n\n").repeated(50'000) << 30;
    QTest::newRow("fits the screen") << QSize(1280, 960) << QByteArray("one\ntwo\r\nthree") << 12;
}

// The text the show flashes must equal the whole message cut by a fresh window, so the show cuts
// the message in full and not a piece of it.
void TestShowCycle::flashedTextIsTheWholeMessageCut()
{
    QFETCH(QSize, screen);
    QFETCH(QByteArray, message);
    QFETCH(int, fontSize);
    m_screen.screen = screen;
    Rig rig(Files{{"FileNames.txt", "\"p\",#TRUE#\r\n"},
                  {"plugins/p.txt", "\"" + message + "\",#TRUE#\r\n"}});
    rig.settings.FontName = "DejaVu Sans";
    rig.settings.FontSize = fontSize;
    rig.start();
    const QString flashed = rig.beat();

    // The whole message on a window of its own, cut there.
    MessagePool pool(rig.dir.path());
    // Gathered here on the test's own thread, apart from the show's pool.
    QVERIFY(pool.GatherMessages());
    QCOMPARE(pool.size(), 1);
    FrmDisp whole;
    whole.dressLabel(rig.settings.messageFont(),
                     DisplaySettings::colorFromValue(rig.settings.FontColor));
    whole.PresentMessage(pool.at(0), rig.settings);
    QCOMPARE(flashed, whole.LblDisp()->text());
}

// Where the display window is itself the window on the screen (offscreen here, and wherever Qt
// alone shows it), the flags the system's surface gives it keep it above every other window,
// out of the taskbar and the window switcher, away from the focus and transparent to clicks.
// (The offscreen platform activates every window it shows, whatever its flags.)
void TestShowCycle::windowStaysOnTopAndTakesNeitherFocusNorClick()
{
    // The flags checked below belong to the window Qt shows itself; on X11 the message has a
    // window of its own, tested elsewhere.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QSKIP("On X11 the message has a window of the program's own (tst_x11_frmdisp).");
    Rig rig(kAbc);
    rig.start();
    QCOMPARE(rig.beat(), "a");
    FrmDisp* w = rig.cycle->displayWindow();
    QVERIFY(w->QWidget::isVisible());
    QCOMPARE(w->windowType(), Qt::Tool);
    for (const Qt::WindowType hint : {Qt::WindowStaysOnTopHint, Qt::FramelessWindowHint,
                                      Qt::WindowDoesNotAcceptFocus, Qt::WindowTransparentForInput})
        QVERIFY2(w->windowFlags().testFlag(hint), qPrintable(QString::number(hint, 16)));
    // Showing must not activate the window, in addition to the focus and input flags.
    QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
}

QTEST_MAIN(TestShowCycle)
#include "tst_showcycle.moc"
