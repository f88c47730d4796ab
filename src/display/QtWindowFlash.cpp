#include "display/QtWindowFlash.h"

#include <QWidget>

QtWindowFlash::QtWindowFlash(QWidget& window, Stacking stacking)
    : m_window(window), m_stacking(stacking)
{
    Qt::WindowFlags flags =
        Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
    // A window that bypasses the window manager is stacked by its raise alone: asking to keep
    // it on top, or naming the window it belongs to (as a tool window does at each show), only
    // sends the server messages and properties that wake this and every other client on the
    // screen at each message.
    if (m_stacking == Stacking::BypassesManager)
        flags |= Qt::X11BypassWindowManagerHint;
    else
        flags |= Qt::Tool | Qt::WindowStaysOnTopHint;
    m_window.setWindowFlags(flags);
    m_window.setAttribute(Qt::WA_ShowWithoutActivating);
    m_window.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // The native window now, not at the first message.
    m_window.winId();
}

void QtWindowFlash::show(std::vector<Piece>)
{
    // The window is used again and again: it is brought above the windows shown since the last
    // message (kept on top, the window system keeps it there).
    if (m_stacking == Stacking::BypassesManager)
        m_window.raise();
    m_window.show();
}

void QtWindowFlash::hide()
{
    if (m_window.isVisible())
        m_window.hide();
}

bool QtWindowFlash::isShown() const
{
    return m_window.isVisible();
}
