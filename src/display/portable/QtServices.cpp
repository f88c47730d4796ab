// The services whose Qt-only implementation both this folder and others use.
#include "display/QtWindowFlash.h"
#include "display/TimerPauseClock.h"

// The display window itself, kept on top.
std::unique_ptr<FlashSurface> FlashSurface::create(QWidget& window)
{
    return std::make_unique<QtWindowFlash>(window, QtWindowFlash::Stacking::KeptOnTop);
}

std::unique_ptr<PauseClock> PauseClock::system()
{
    return std::make_unique<TimerPauseClock>();
}
