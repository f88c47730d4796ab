#pragma once

#include "display/FullScreenWatch.h"

// Qt alone cannot see the windows of other programs: no window is ever full screen.
class NoFullScreenWatch final : public FullScreenWatch
{
public:
    bool activeWindowIsFullScreen() override { return false; }
};
