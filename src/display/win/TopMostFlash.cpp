#include "display/win/TopMostFlash.h"

#include <QGuiApplication>
#include <QWidget>
#include <windows.h>

#include <dwmapi.h>
#include <timeapi.h>

namespace {
// Only the windows platform plugin makes real windows (the suites also run offscreen).
bool nativeWindows()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}
} // namespace

TopMostFlash::TopMostFlash(QWidget& window) : m_window(window)
{
    m_window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                            Qt::WindowTransparentForInput | Qt::Tool | Qt::WindowStaysOnTopHint);
    m_window.setAttribute(Qt::WA_ShowWithoutActivating);
    // The native window now, not at the first message.
    m_window.winId();
    keepStyles();
}

TopMostFlash::~TopMostFlash()
{
    fineTimer(false);
}

void TopMostFlash::fineTimer(bool on)
{
    if (on == m_fineTimer)
        return;
    m_fineTimer = on;
    if (on)
        ::timeBeginPeriod(1);
    else
        ::timeEndPeriod(1);
}

// Qt sets the window's styles again when its flags change; they are checked before each show.
void TopMostFlash::keepStyles()
{
    if (!nativeWindows())
        return;
    const HWND hwnd = reinterpret_cast<HWND>(m_window.winId());
    const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_NOACTIVATE))
        ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_NOACTIVATE);
}

void TopMostFlash::show(std::vector<Piece>)
{
    keepStyles();
    fineTimer(true);
    if (!nativeWindows()) {
        m_window.show();
        return;
    }
    const HWND hwnd = reinterpret_cast<HWND>(m_window.winId());
    // Shown cloaked and painted at once, not when the queue reaches WM_PAINT: the compositor
    // puts the window on the screen only once the whole message is in it, so the first frame
    // is never blank or half drawn.
    BOOL cloaked = TRUE;
    ::DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &cloaked, sizeof cloaked);
    m_window.show();
    ::UpdateWindow(hwnd);
    ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    cloaked = FALSE;
    ::DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &cloaked, sizeof cloaked);
}

void TopMostFlash::hide()
{
    if (m_window.isVisible())
        m_window.hide();
    fineTimer(false);
}

bool TopMostFlash::isShown() const
{
    return m_window.isVisible();
}
