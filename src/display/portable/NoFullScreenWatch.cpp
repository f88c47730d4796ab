/*
 * The factory picks the watch that never sees full screen, unavailable.
 */
#include "display/portable/NoFullScreenWatch.h"

std::unique_ptr<FullScreenWatch> FullScreenWatch::create()
{
    return std::make_unique<NoFullScreenWatch>();
}

bool FullScreenWatch::available()
{
    return false;
}
