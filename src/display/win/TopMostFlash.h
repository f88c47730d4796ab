#pragma once

#include "display/FlashSurface.h"

// The display window as a Windows top-most window: no frame, no taskbar button and no Alt+Tab
// entry (a tool window), transparent to the mouse (layered and transparent), and never made the
// active window (WS_EX_NOACTIVATE, which Qt does not set). Each message brings it above the
// top-most windows shown since the last one, without taking the focus.
//
// The duration clock is Qt's precise timer, a multimedia timer (timeSetEvent) at 1 ms on
// Windows, set a millisecond short; the rest is waited out on the steady clock. While a message
// is on the screen the program asks for the system timer's 1 ms resolution (timeBeginPeriod), so
// that this last wait ends within a millisecond, not at the default 15.6 ms tick; it gives the
// resolution back as the message goes.
class TopMostFlash final : public FlashSurface
{
    Q_OBJECT
public:
    explicit TopMostFlash(QWidget& window);
    ~TopMostFlash() override;

    bool showsOnEveryMonitor() const override { return false; }
    bool tellsExposure() const override { return false; }
    void show(std::vector<Piece> further) override;
    void hide() override;
    bool isShown() const override;
    void dropExtraWindows() override {}

private:
    void keepStyles();
    void fineTimer(bool on);
    QWidget& m_window;
    bool m_fineTimer = false;
};
