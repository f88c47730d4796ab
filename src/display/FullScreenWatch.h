#pragma once

#include <memory>

// Whether the window the user works in fills the screen, as a film or a game played full
// screen does.
//
// Each system has its own, in a folder of its own (see `create`).
class FullScreenWatch
{
public:
    virtual ~FullScreenWatch() = default;

    // The watch that fits this system.
    static std::unique_ptr<FullScreenWatch> create();
    // Whether this system can tell at all, where the program runs now.
    static bool available();

    virtual bool activeWindowIsFullScreen() = 0;
};
