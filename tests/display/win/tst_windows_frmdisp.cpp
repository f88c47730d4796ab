#include "TestFiles.h"
#include "display/FrmDisp.h"
#include "display/ShowCycle.h"
#include "settings/DisplaySettings.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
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
    void firstFrameIsWhole();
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
    // At the message's place and of its size, in the monitor's own pixels at any scaling: the
    // window is the label's size times the scale, and centred on the monitor.
    QCOMPARE(flash->geometry().size(), flash->LblDisp()->size());
    RECT r{};
    QVERIFY(::GetWindowRect(window, &r));
    const QRect native(r.left, r.top, r.right - r.left, r.bottom - r.top);
    const qreal scale = flash->devicePixelRatioF();
    QCOMPARE(scale, qreal(::GetDpiForWindow(window)) / USER_DEFAULT_SCREEN_DPI);
    QVERIFY2(qAbs(native.width() - flash->width() * scale) <= 1 &&
                 qAbs(native.height() - flash->height() * scale) <= 1,
             qPrintable(QStringLiteral("%1x%2 at scale %3 from %4x%5")
                            .arg(native.width())
                            .arg(native.height())
                            .arg(scale)
                            .arg(flash->width())
                            .arg(flash->height())));
    MONITORINFO monitor{sizeof(MONITORINFO), {}, {}, 0};
    QVERIFY(::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONULL), &monitor));
    const QRect screen(monitor.rcMonitor.left, monitor.rcMonitor.top,
                       monitor.rcMonitor.right - monitor.rcMonitor.left,
                       monitor.rcMonitor.bottom - monitor.rcMonitor.top);
    QVERIFY(screen.contains(native));
    QVERIFY2((native.center() - screen.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre (%1, %2) on a monitor centred at (%3, %4)")
                            .arg(native.center().x())
                            .arg(native.center().y())
                            .arg(screen.center().x())
                            .arg(screen.center().y())));
    // The text reaches the screen at the size its points make on this monitor.
    const QFont font = flash->LblDisp()->font();
    const qreal wanted = font.pointSizeF() * ::GetDpiForWindow(window) / 72.0;
    QVERIFY2(qAbs(QFontInfo(font).pixelSize() * scale - wanted) <= 1.0,
             qPrintable(QStringLiteral("%1 pixels at scale %2 for %3 points")
                            .arg(QFontInfo(font).pixelSize())
                            .arg(scale)
                            .arg(font.pointSizeF())));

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

// The message is painted into its window before the window shows: no blank or half-drawn
// frame comes first. Read back from the window's own pixels before the event loop runs again.
void TestWindowsFrmDisp::firstFrameIsWhole()
{
    m_cycle->Timer1_Timer();
    QPointer<FrmDisp> flash = m_cycle->displayWindow();
    QVERIFY(flash);
    const HWND window = hwndOf(*flash);
    QVERIFY(::IsWindowVisible(window));
    const QImage drawn = flash->grab().toImage();
    HDC dc = ::GetDC(window);
    int same = 0;
    int tried = 0;
    for (int y = 0; y < drawn.height(); y += 7) {
        for (int x = 0; x < drawn.width(); x += 7) {
            const COLORREF c = ::GetPixel(dc, x, y);
            const QRgb want = drawn.pixel(x, y);
            ++tried;
            same += GetRValue(c) == qRed(want) && GetGValue(c) == qGreen(want) &&
                    GetBValue(c) == qBlue(want);
        }
    }
    ::ReleaseDC(window, dc);
    QVERIFY2(same == tried,
             qPrintable(QStringLiteral("%1 of %2 pixels drawn").arg(same).arg(tried)));
    flash->Timer1_Timer();
}

QTEST_MAIN(TestWindowsFrmDisp)
#include "tst_windows_frmdisp.moc"
