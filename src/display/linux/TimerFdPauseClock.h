#pragma once

#include "display/PauseClock.h"

#include <QDBusConnection>
#include <QSocketNotifier>

// A timer on the real-time clock for an absolute time: the kernel lets it expire as soon as
// the clock reaches that time, also when the clock gets there by being set or by the time a
// suspend lasted, and cancels it whenever the clock is set. The login manager tells of the wake
// from a suspend on the system bus.
class TimerFdPauseClock final : public PauseClock
{
    Q_OBJECT
public:
    // Takes `fd`, a timerfd on CLOCK_REALTIME that does not block; hears the login manager on
    // `systemBus`.
    TimerFdPauseClock(int fd, const QDBusConnection& systemBus);
    ~TimerFdPauseClock() override;

    QDateTime now() const override;
    void wakeAt(const QDateTime& at) override;

private slots:
    void prepareForSleep(bool sleeping);

private:
    int m_fd;
    QSocketNotifier m_notifier;
};
