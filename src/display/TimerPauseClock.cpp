/*
 * Implements the alarm with a single-shot coarse Qt timer that counts the milliseconds from now to
 * the set time.
 */
#include "display/TimerPauseClock.h"

#include <algorithm>

TimerPauseClock::TimerPauseClock()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PauseClock::woke);
}

QDateTime TimerPauseClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void TimerPauseClock::wakeAt(const QDateTime& at)
{
    m_timer.stop();
    // A past time fires at once; one three hours away fires after 3,600,000 ms.
    if (at.isValid())
        m_timer.start(int(std::clamp<qint64>(now().msecsTo(at), 0, 60 * 60 * 1000)));
}
