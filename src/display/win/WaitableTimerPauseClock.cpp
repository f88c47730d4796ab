#include "display/win/WaitableTimerPauseClock.h"

#include <windows.h>

WaitableTimerPauseClock::WaitableTimerPauseClock()
    : m_timer(::CreateWaitableTimerW(nullptr, FALSE, nullptr))
{
    if (!m_timer)
        return;
    m_notifier.setHandle(m_timer);
    connect(&m_notifier, &QWinEventNotifier::activated, this, &PauseClock::woke);
}

WaitableTimerPauseClock::~WaitableTimerPauseClock()
{
    m_notifier.setEnabled(false);
    if (m_timer)
        ::CloseHandle(m_timer);
}

QDateTime WaitableTimerPauseClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void WaitableTimerPauseClock::wakeAt(const QDateTime& at)
{
    if (!m_timer)
        return;
    ::CancelWaitableTimer(m_timer);
    m_notifier.setEnabled(false);
    if (!at.isValid())
        return;
    // A positive due time is a time of the wall clock, in 100 ns steps from 1601 (UTC).
    LARGE_INTEGER due;
    due.QuadPart = at.toMSecsSinceEpoch() * 10000 + 116444736000000000;
    if (::SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE))
        m_notifier.setEnabled(true);
}
