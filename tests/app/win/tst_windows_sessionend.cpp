// Log-off and shut-down as Windows asks them: each top-level window is asked whether the
// session may end (WM_QUERYENDSESSION). The program is told once per log-off, whatever number
// of windows it has, saves, and never keeps the user from logging off.
#include "app/SessionEnd.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <windows.h>

class TestSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void toldOncePerLogOffAndNeverHoldsItUp();
};

void TestSessionEnd::toldOncePerLogOffAndNeverHoldsItUp()
{
    SessionEnd* end = SessionEnd::create(this);
    QSignalSpy told(end, &SessionEnd::endRequested);
    // The main window (even hidden in the tray) and the display window.
    QWidget main;
    QWidget display;
    const HWND windows[] = {reinterpret_cast<HWND>(main.winId()),
                            reinterpret_cast<HWND>(display.winId())};
    for (const HWND hwnd : windows)
        QVERIFY2(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0,
                 "the program held up the log-off");
    QCOMPARE(told.size(), 1);

    // Another program refused, so the session goes on; the next shut-down asks again.
    ::SendMessageW(windows[0], WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    for (const HWND hwnd : windows)
        QVERIFY2(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0) != 0,
                 "the program held up the shut-down");
    QCOMPARE(told.size(), 2);
    ::SendMessageW(windows[0], WM_ENDSESSION, FALSE, 0);
}

QTEST_MAIN(TestSessionEnd)
#include "tst_windows_sessionend.moc"
