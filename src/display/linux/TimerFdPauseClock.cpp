#include "display/linux/TimerFdPauseClock.h"

#include "display/TimerPauseClock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

// The kernel's timer; a plain one should the system have no descriptor left to give.
std::unique_ptr<PauseClock> PauseClock::system()
{
    const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0)
        return std::make_unique<TimerFdPauseClock>(fd, QDBusConnection::systemBus());
    return std::make_unique<TimerPauseClock>();
}

TimerFdPauseClock::TimerFdPauseClock(int fd, const QDBusConnection& systemBus)
    : m_fd(fd), m_notifier(fd, QSocketNotifier::Read)
{
    // Without a login manager the wake goes untold; the show's clock, which stands still while
    // the computer sleeps, then goes on with what was left of the interval.
    QDBusConnection(systemBus).connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
    m_notifier.setEnabled(false);
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
        std::uint64_t expirations = 0;
        // Either it expired, or (ECANCELED) the clock was set: both are a reason to look.
        if (::read(m_fd, &expirations, sizeof expirations) < 0 && errno == EAGAIN)
            return;
        m_notifier.setEnabled(false);
        emit woke();
    });
}

TimerFdPauseClock::~TimerFdPauseClock()
{
    ::close(m_fd);
}

void TimerFdPauseClock::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit resumedFromSleep();
}

QDateTime TimerFdPauseClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void TimerFdPauseClock::wakeAt(const QDateTime& at)
{
    itimerspec due{};
    if (at.isValid()) {
        const qint64 ms = std::max<qint64>(at.toMSecsSinceEpoch(), 1);
        due.it_value.tv_sec = time_t(ms / 1000);
        due.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    }
    ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due, nullptr);
    m_notifier.setEnabled(at.isValid());
}
