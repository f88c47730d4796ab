#pragma once

#include "display/FlashSurface.h"

// The display window is the surface: a frameless window transparent to input that never takes
// the focus. Kept on top, it is a tool window, which the taskbar and the window switcher leave
// out. Bypassing the window manager (an X11 server), it is one no manager lists or focuses, and
// it is raised before each message instead.
class QtWindowFlash final : public FlashSurface
{
    Q_OBJECT
public:
    enum class Stacking { KeptOnTop, BypassesManager };

    QtWindowFlash(QWidget& window, Stacking stacking);

    bool showsOnEveryMonitor() const override { return false; }
    bool tellsExposure() const override { return false; }
    void show(std::vector<Piece> further) override;
    void hide() override;
    bool isShown() const override;
    void dropExtraWindows() override {}

private:
    QWidget& m_window;
    const Stacking m_stacking;
};
