#pragma once

#include "display/FlashSurface.h"

// The display window as a Windows top-most window: no frame, no taskbar button and no Alt+Tab
// entry (a tool window), transparent to the mouse (layered and transparent), and never made the
// active window (WS_EX_NOACTIVATE, which Qt does not set). Each message brings it above the
// top-most windows shown since the last one, without taking the focus.
class TopMostFlash final : public FlashSurface
{
    Q_OBJECT
public:
    explicit TopMostFlash(QWidget& window);

    bool showsOnEveryMonitor() const override { return false; }
    bool tellsExposure() const override { return false; }
    void show(std::vector<Piece> further) override;
    void hide() override;
    bool isShown() const override;
    void dropExtraWindows() override {}

private:
    void keepStyles();
    QWidget& m_window;
};
