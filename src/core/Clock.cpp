/*
 * Answers today's date from the clock installed with Clock::set, or from the system when none is
 * set or nullptr was set.
 */
#include "core/Clock.h"

namespace {
class SystemClock : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
};

const Clock*& installedClock()
{
    static const Clock* clock = nullptr;
    return clock;
}
} // namespace

const Clock& Clock::current()
{
    static SystemClock real;
    return installedClock() ? *installedClock() : real;
}

void Clock::set(const Clock* clock)
{
    installedClock() = clock;
}
