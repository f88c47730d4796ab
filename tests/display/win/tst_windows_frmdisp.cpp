#include "TestFiles.h"
#include "display/FrmDisp.h"
#include "display/ShowCycle.h"
#include "settings/DisplaySettings.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <windows.h>

// The flash as Windows sees it: above the window the user works in, out of the taskbar and the
// window switcher, never taking the focus or a click, gone after its duration.
class TestWindowsFrmDisp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void flashStaysAboveWithoutTakingTheFocus();
    void clickGoesToTheWindowBelow();
    void comesAboveTopMostWindowsShownSinceTheLastMessage();
    void stopTakesTheFlashAway();
    void cleanupTestCase() { m_cycle.reset(); }

private:
    FrmDisp* beat();
    static HWND hwndOf(const QWidget& w) { return reinterpret_cast<HWND>(w.winId()); }

    QTemporaryDir m_dir;
    DisplaySettings m_settings;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ShowCycle> m_cycle;
    QWidget m_work; // the program the user works in, full screen
};

void TestWindowsFrmDisp::initTestCase()
{
    TestFiles::writeFiles(m_dir.path(),
                          {{"FileNames.txt", TestFiles::rec("p")},
                           {"plugins/p.txt", TestFiles::rec("Keep going, you are doing well")}});

    m_store = SettingsStore::atIniFile(m_dir.filePath("settings.ini"));
    m_settings.RandomLocation = 1; // centre
    // A duration outside the list: each message stays until the test ends it.
    m_settings.DispDuration = 99;
    m_cycle = std::make_unique<ShowCycle>(m_settings, *m_store, m_dir.path());

    m_work.showFullScreen();
    m_work.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_work));
    QTRY_COMPARE(::GetForegroundWindow(), hwndOf(m_work));

    QSignalSpy ready(m_cycle.get(), &ShowCycle::poolReady);
    m_cycle->cmdStart_Click();
    QVERIFY(m_cycle->isShowing());
    QVERIFY(ready.wait(60000));
}

// One beat, its message on the screen.
FrmDisp* TestWindowsFrmDisp::beat()
{
    m_cycle->Timer1_Timer();
    FrmDisp* flash = m_cycle->displayWindow();
    if (!flash || !QTest::qWaitFor([&] { return ::IsWindowVisible(hwndOf(*flash)); }, 10000))
        return nullptr;
    return flash;
}

void TestWindowsFrmDisp::flashStaysAboveWithoutTakingTheFocus()
{
    QPointer<FrmDisp> flash = beat();
    QVERIFY(flash);
    QTest::qWait(100);
    const HWND window = hwndOf(*flash);

    // The foreground and the keyboard focus stay with the user's window.
    QCOMPARE(::GetForegroundWindow(), hwndOf(m_work));
    QCOMPARE(QApplication::activeWindow(), &m_work);
    // What the taskbar, Alt+Tab and the window manager read: kept above the others, a tool
    // window (no taskbar button, no Alt+Tab entry), no frame.
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    QVERIFY(exStyle & WS_EX_TOPMOST);
    QVERIFY(exStyle & WS_EX_TOOLWINDOW);
    QVERIFY(exStyle & WS_EX_NOACTIVATE);
    QVERIFY(!(exStyle & WS_EX_APPWINDOW));
    QVERIFY(!(style & WS_CAPTION));
    QVERIFY(!(style & WS_THICKFRAME));
    // At the message's place and of its size.
    RECT r{};
    QVERIFY(::GetWindowRect(window, &r));
    QCOMPARE(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), flash->geometry());
    QCOMPARE(flash->geometry().size(), flash->LblDisp()->size());

    QElapsedTimer shown;
    shown.start();
    flash->durationClock().start(200);
    QTRY_VERIFY_WITH_TIMEOUT(!::IsWindowVisible(window), 5000);
    QVERIFY(shown.elapsed() >= 195);
    QVERIFY(m_cycle->pacingClock().isActive());
    QCOMPARE(::GetForegroundWindow(), hwndOf(m_work));
}

// Transparent to the mouse: Windows finds the window below it at its centre.
void TestWindowsFrmDisp::clickGoesToTheWindowBelow()
{
    QPointer<FrmDisp> flash = beat();
    QVERIFY(flash);
    const HWND window = hwndOf(*flash);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    QVERIFY(exStyle & WS_EX_TRANSPARENT);
    QVERIFY(exStyle & WS_EX_LAYERED);
    const QPoint centre = flash->geometry().center();
    QCOMPARE(::WindowFromPoint(POINT{centre.x(), centre.y()}), hwndOf(m_work));
    flash->Timer1_Timer();
    QVERIFY(!::IsWindowVisible(window));
}

void TestWindowsFrmDisp::stopTakesTheFlashAway()
{
    QPointer<FrmDisp> flash = beat();
    QVERIFY(flash);
    m_cycle->cmdStart_Click();
    QVERIFY(!::IsWindowVisible(hwndOf(*flash)));
    QVERIFY(!m_cycle->pacingClock().isActive());
    QCOMPARE(::GetForegroundWindow(), hwndOf(m_work));
}

// One native window serves every message, and each comes above the top-most windows shown
// since the message before it (a video player's, another program's own top-most window).
void TestWindowsFrmDisp::comesAboveTopMostWindowsShownSinceTheLastMessage()
{
    QPointer<FrmDisp> flash = beat();
    QVERIFY(flash);
    const HWND window = hwndOf(*flash);
    flash->Timer1_Timer();

    QWidget later;
    later.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    later.setAttribute(Qt::WA_ShowWithoutActivating);
    later.setGeometry(flash->geometry().adjusted(-20, -20, 20, 20));
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    const auto above = [](HWND upper, HWND lower) {
        for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
            if (w == upper)
                return true;
            if (w == lower)
                return false;
        }
        return false;
    };
    QVERIFY(above(hwndOf(later), window));

    QCOMPARE(beat(), flash.data());
    QCOMPARE(hwndOf(*flash), window);
    QVERIFY(above(window, hwndOf(later)));
    QCOMPARE(::GetForegroundWindow(), hwndOf(m_work));
    flash->Timer1_Timer();
}

QTEST_MAIN(TestWindowsFrmDisp)
#include "tst_windows_frmdisp.moc"
