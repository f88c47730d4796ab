#pragma once

#include "display/FullScreenWatch.h"

// The window the root window's _NET_ACTIVE_WINDOW names carries _NET_WM_STATE_FULLSCREEN. On
// X11, and through XWayland on a Wayland desktop; without an X server no window is ever full
// screen.
class X11FullScreenWatch final : public FullScreenWatch
{
public:
    X11FullScreenWatch();
    ~X11FullScreenWatch() override;

    // Two round trips to the X server; the connection is made at the first question.
    bool activeWindowIsFullScreen() override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};
