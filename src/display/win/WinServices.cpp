// The services whose Qt-only implementation this folder uses as it is, and the flash.
#include "display/TimerPauseClock.h"
#include "display/win/TopMostFlash.h"

std::unique_ptr<FlashSurface> FlashSurface::create(QWidget& window)
{
    return std::make_unique<TopMostFlash>(window);
}

std::unique_ptr<PauseClock> PauseClock::system()
{
    return std::make_unique<TimerPauseClock>();
}
