#include "display/win/TopMostFlash.h"

#include <QGuiApplication>
#include <QWidget>
#include <windows.h>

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
    m_window.show();
    if (nativeWindows())
        ::SetWindowPos(reinterpret_cast<HWND>(m_window.winId()), HWND_TOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TopMostFlash::hide()
{
    if (m_window.isVisible())
        m_window.hide();
}

bool TopMostFlash::isShown() const
{
    return m_window.isVisible();
}
