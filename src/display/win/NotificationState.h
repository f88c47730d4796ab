#pragma once

#include "display/DoNotDisturbWatch.h"
#include "display/FullScreenWatch.h"

#include <QTimer>
#include <functional>

// What Windows tells of the user's readiness for notifications (SHQueryUserNotificationState),
// and what the show makes of it: a full-screen program, a full-screen Direct3D game, Windows'
// presentation mode or a full-screen Store app counts as full screen; Windows' quiet time as Do
// Not Disturb. Windows announces no change, so a watch that follows asks again every few
// seconds.
namespace NotificationState {

// The state as Windows numbers it (QUERY_USER_NOTIFICATION_STATE), or 0 when it cannot tell.
int now();
// Puts `query` in place of Windows' answer until set back to nothing.
void queryForTests(std::function<int()> query);

bool isFullScreen(int state);
bool isQuietTime(int state);

} // namespace NotificationState

class NotificationFullScreenWatch final : public FullScreenWatch
{
public:
    bool activeWindowIsFullScreen() override;
};

class NotificationDoNotDisturbWatch final : public DoNotDisturbWatch
{
    Q_OBJECT
public:
    static constexpr int kFollowMs = 2000;

    NotificationDoNotDisturbWatch();
    void probe() override;
    void follow(bool on) override;

private:
    void ask() { take(NotificationState::isQuietTime(NotificationState::now())); }
    QTimer m_again;
};
