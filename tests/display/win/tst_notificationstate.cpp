/*
 * Tests put a substitute for Windows' notification-state query in place with
 * NotificationState::queryForTests and read its effect through FullScreenWatch and
 * DoNotDisturbWatch. The substitute decides both holds at once: full-screen states hold for a
 * full-screen window, quiet time holds for Do Not Disturb. A watch set to follow keeps asking the
 * query, so a change to the substitute's answer reaches it as a changed signal. cleanup drops the
 * substitute after every test, which is how windowsAnswers reaches the real query.
 */
#include "ThisSystem.h"
#include "display/DoNotDisturbWatch.h"
#include "display/FullScreenWatch.h"
#include "display/win/NotificationState.h"

#include <QSignalSpy>
#include <QTest>
#include <windows.h>

#include <shellapi.h>

// The holds as Windows' notification state decides them: which state holds the show for a
// full-screen window, which for Do Not Disturb, and that a change reaches a following watch.
class TestNotificationState : public QObject
{
    Q_OBJECT
private slots:
    // An empty function removes the test's answer, so no substitute carries over into the next
    // test.
    void cleanup() { NotificationState::queryForTests({}); }
    void statesHoldAsTheyMean_data();
    void statesHoldAsTheyMean();
    void followingWatchSeesQuietTimeComeAndGo();
    void windowsAnswers();
};

void TestNotificationState::statesHoldAsTheyMean_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("quiet");
    QTest::newRow("accepts notifications") << int(QUNS_ACCEPTS_NOTIFICATIONS) << false << false;
    QTest::newRow("a full-screen program") << int(QUNS_BUSY) << true << false;
    QTest::newRow("a full-screen Direct3D game")
        << int(QUNS_RUNNING_D3D_FULL_SCREEN) << true << false;
    QTest::newRow("presentation mode") << int(QUNS_PRESENTATION_MODE) << true << false;
    QTest::newRow("a full-screen Store app") << int(QUNS_APP) << true << false;
    QTest::newRow("quiet time") << int(QUNS_QUIET_TIME) << false << true;
    QTest::newRow("locked or screen saver") << int(QUNS_NOT_PRESENT) << false << false;
    // 0 lies outside the enumeration and must hold the show neither way.
    QTest::newRow("Windows cannot tell") << 0 << false << false;
}

void TestNotificationState::statesHoldAsTheyMean()
{
    QFETCH(int, state);
    QFETCH(bool, fullScreen);
    QFETCH(bool, quiet);
    // Captured by value, every query during this row returns the row's state.
    NotificationState::queryForTests([state] { return state; });
    QVERIFY(FullScreenWatch::available());
    QCOMPARE(FullScreenWatch::create()->activeWindowIsFullScreen(), fullScreen);
    const auto doNotDisturb = DoNotDisturbWatch::create();
    QSignalSpy found(doNotDisturb.get(), &DoNotDisturbWatch::sourceFound);
    // probe must emit sourceFound exactly once and name the notification state as the source.
    doNotDisturb->probe();
    QCOMPARE(found.size(), 1);
    QCOMPARE(doNotDisturb->source(), DoNotDisturbWatch::Source::WindowsNotificationState);
    QCOMPARE(doNotDisturb->isOn(), quiet);
}

void TestNotificationState::followingWatchSeesQuietTimeComeAndGo()
{
    int state = QUNS_ACCEPTS_NOTIFICATIONS;
    // Captured by reference, so assigning state later changes what the next query returns; the
    // watch sees it only by asking again.
    NotificationState::queryForTests([&state] { return state; });
    const auto watch = DoNotDisturbWatch::create();
    watch->probe();
    QVERIFY(!watch->isOn());
    QSignalSpy changed(watch.get(), &DoNotDisturbWatch::changed);
    // Once following, the watch asks on its own; each ten-second wait bounds how long it may take
    // to notice a change.
    watch->follow(true);
    state = QUNS_QUIET_TIME;
    QVERIFY(changed.wait(10000));
    QCOMPARE(changed.last().at(0).toBool(), true);
    state = QUNS_ACCEPTS_NOTIFICATIONS;
    QVERIFY(changed.wait(10000));
    QCOMPARE(changed.last().at(0).toBool(), false);
    // Not following, it asks no more.
    watch->follow(false);
    state = QUNS_QUIET_TIME;
    QVERIFY(!changed.wait(3000));
    // isOn keeps the last state it saw, false, even though the query now answers quiet time.
    QVERIFY(!watch->isOn());
}

// Windows itself is asked when no test answers for it; Wine always accepts notifications.
void TestNotificationState::windowsAnswers()
{
    const int state = NotificationState::now();
    // The real answer must fall within the enumeration, QUNS_NOT_PRESENT to QUNS_APP, so 0 cannot
    // come from Windows here.
    QVERIFY(state >= QUNS_NOT_PRESENT && state <= QUNS_APP);
    if (ThisSystem::underWine())
        QCOMPARE(state, int(QUNS_ACCEPTS_NOTIFICATIONS));
}

QTEST_MAIN(TestNotificationState)
#include "tst_notificationstate.moc"
