#include "display/PauseClock.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <windows.h>

// Windows tells every top-level window of a wake from sleep with a power broadcast; the clock
// hears it and tells the show.
class TestWake : public QObject
{
    Q_OBJECT
private slots:
    void powerBroadcastTellsTheWake_data();
    void powerBroadcastTellsTheWake();
};

void TestWake::powerBroadcastTellsTheWake_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("told");
    QTest::newRow("woke") << int(PBT_APMRESUMEAUTOMATIC) << 1;
    QTest::newRow("going to sleep") << int(PBT_APMSUSPEND) << 0;
    QTest::newRow("power source changed") << int(PBT_APMPOWERSTATUSCHANGE) << 0;
}

void TestWake::powerBroadcastTellsTheWake()
{
    QFETCH(int, event);
    QFETCH(int, told);
    const std::unique_ptr<PauseClock> clock = PauseClock::system();
    QSignalSpy resumed(clock.get(), &PauseClock::resumedFromSleep);
    // As Windows sends it: to every top-level window.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_POWERBROADCAST, WPARAM(event), 0, SMTO_ABORTIFHUNG,
                          5000, &answer);
    QCoreApplication::processEvents();
    QCOMPARE(resumed.count(), told);
    // A second clock (the program makes one) hears it as well, and the first still does.
    const std::unique_ptr<PauseClock> second = PauseClock::system();
    QSignalSpy secondResumed(second.get(), &PauseClock::resumedFromSleep);
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_POWERBROADCAST, WPARAM(event), 0, SMTO_ABORTIFHUNG,
                          5000, &answer);
    QCoreApplication::processEvents();
    QCOMPARE(resumed.count(), 2 * told);
    QCOMPARE(secondResumed.count(), told);
}

QTEST_MAIN(TestWake)
#include "tst_wake.moc"
