/*
 * Opens, at the first question, a Connection that lives as long as the watch and holds the xcb
 * connection, the root window and three interned atoms; every later question reuses it. The
 * connection is Qt's own where the platform is X11, otherwise one opened from DISPLAY and closed
 * with the watch. Each question then reads the root's active-window property and that window's
 * state list.
 */
#include "display/linux/X11FullScreenWatch.h"

#include <QGuiApplication>
#include <QList>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

std::unique_ptr<FullScreenWatch> FullScreenWatch::create()
{
    return std::make_unique<X11FullScreenWatch>();
}

bool FullScreenWatch::available()
{
    // True even if connecting later fails; the watch then just answers false.
    return QGuiApplication::platformName() == QLatin1String("xcb") ||
           qEnvironmentVariableIsSet("DISPLAY");
}

struct X11FullScreenWatch::Connection
{
    xcb_connection_t* c = nullptr;
    bool own = false; // made here, not the platform's
    xcb_window_t root = 0;
    xcb_atom_t active = 0;
    xcb_atom_t state = 0;
    xcb_atom_t fullScreen = 0;

    // Disconnects only a connection it opened itself; Qt's stays with Qt.
    ~Connection()
    {
        if (own && c)
            xcb_disconnect(c);
    }
    // Blocks for the reply; passing 0 as only_if_exists creates the atom if missing. Yields 0 when
    // the reply fails.
    xcb_atom_t atom(const char* name) const
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        free(reply);
        return a;
    }
    // The values of a property, or none.
    template <typename T> QList<T> property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) const
    {
        // The length counts 4-byte units, so at most 64 values are read.
        const auto cookie = xcb_get_property(c, 0, w, name, type, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        QList<T> values;
        // A missing reply or a format other than 32 leaves the list empty.
        if (reply && reply->format == 32) {
            const auto* v = static_cast<const T*>(xcb_get_property_value(reply));
            // The length is in bytes: 8 bytes give two values.
            values = QList<T>(v, v + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }
};

X11FullScreenWatch::X11FullScreenWatch() = default;
X11FullScreenWatch::~X11FullScreenWatch() = default;

bool X11FullScreenWatch::activeWindowIsFullScreen()
{
    // Built once: if connecting fails, m_x keeps a null or broken connection and every later call
    // returns false without retrying.
    if (!m_x) {
        m_x = std::make_unique<Connection>();
        int screen = 0;
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            m_x->c = x11->connection();
        } else if (qEnvironmentVariableIsSet("DISPLAY")) {
            m_x->c = xcb_connect(nullptr, &screen);
            m_x->own = true;
        }
        if (!m_x->c || xcb_connection_has_error(m_x->c))
            return false;
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(m_x->c));
        // Steps to the screen xcb_connect reported, never past the last root; with Qt's connection
        // screen stays 0, the first root.
        for (; screen > 0 && roots.rem > 1; --screen)
            xcb_screen_next(&roots);
        m_x->root = roots.data->root;
        m_x->active = m_x->atom("_NET_ACTIVE_WINDOW");
        m_x->state = m_x->atom("_NET_WM_STATE");
        m_x->fullScreen = m_x->atom("_NET_WM_STATE_FULLSCREEN");
    }
    // Without the full-screen atom no window can carry it.
    if (!m_x->c || xcb_connection_has_error(m_x->c) || !m_x->fullScreen)
        return false;
    const QList<xcb_window_t> active =
        m_x->property<xcb_window_t>(m_x->root, m_x->active, XCB_ATOM_WINDOW);
    // An empty property or None means no window is active.
    if (active.isEmpty() || active.first() == XCB_WINDOW_NONE)
        return false;
    return m_x->property<xcb_atom_t>(active.first(), m_x->state, XCB_ATOM_ATOM)
        .contains(m_x->fullScreen);
}
