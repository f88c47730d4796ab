// The flash and the pause's clock on Windows.
#include "display/win/TopMostFlash.h"
#include "display/win/WaitableTimerPauseClock.h"

std::unique_ptr<FlashSurface> FlashSurface::create(QWidget& window)
{
    return std::make_unique<TopMostFlash>(window);
}

std::unique_ptr<PauseClock> PauseClock::system()
{
    return std::make_unique<WaitableTimerPauseClock>();
}
