/*
 * Both watches rest on now(): the full-screen watch asks at each question; the Do Not Disturb
 * watch asks at probe and, while followed, at each tick of its timer.
 */
#include "display/win/NotificationState.h"

#include <windows.h>

#include <shellapi.h>

namespace NotificationState {

namespace {
// When set, answers in place of Windows.
std::function<int()> g_query;
} // namespace

int now()
{
    if (g_query)
        return g_query();
    QUERY_USER_NOTIFICATION_STATE state{};
    // A failed query gives 0, which neither isFullScreen nor isQuietTime takes.
    return SUCCEEDED(::SHQueryUserNotificationState(&state)) ? int(state) : 0;
}

void queryForTests(std::function<int()> query)
{
    g_query = std::move(query);
}

bool isFullScreen(int state)
{
    switch (state) {
    case QUNS_BUSY:
    case QUNS_RUNNING_D3D_FULL_SCREEN:
    case QUNS_PRESENTATION_MODE:
    case QUNS_APP:
        return true;
    default:
        return false;
    }
}

bool isQuietTime(int state)
{
    return state == QUNS_QUIET_TIME;
}

} // namespace NotificationState

std::unique_ptr<FullScreenWatch> FullScreenWatch::create()
{
    return std::make_unique<NotificationFullScreenWatch>();
}

bool FullScreenWatch::available()
{
    return true;
}

bool NotificationFullScreenWatch::activeWindowIsFullScreen()
{
    return NotificationState::isFullScreen(NotificationState::now());
}

std::unique_ptr<DoNotDisturbWatch> DoNotDisturbWatch::create()
{
    return std::make_unique<NotificationDoNotDisturbWatch>();
}

NotificationDoNotDisturbWatch::NotificationDoNotDisturbWatch()
{
    m_again.setInterval(kFollowMs);
    connect(&m_again, &QTimer::timeout, this, &NotificationDoNotDisturbWatch::ask);
}

void NotificationDoNotDisturbWatch::probe()
{
    if (source() != Source::Unknown)
        return;
    setSource(Source::WindowsNotificationState);
    // Asked before the signal, so the state is already taken when sourceFound goes out.
    ask();
    emit sourceFound();
}

void NotificationDoNotDisturbWatch::follow(bool on)
{
    if (on) {
        // Asks at once, since the timer's first timeout comes only after kFollowMs, 2000 ms.
        ask();
        m_again.start();
    } else {
        m_again.stop();
    }
}
