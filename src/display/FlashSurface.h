#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <memory>
#include <vector>

class QWidget;

// Where the display window's message reaches the screen: above every other window, taking
// neither the keyboard focus nor a click (a click where it shows goes to the window below it),
// kept out of the taskbar and the window switcher.
//
// The window holds the design and lays out and paints the message; the surface puts it on the
// screen. The window itself may be the surface, or its finished picture may be handed to a
// window of the system's own.
//
// Each system has its own, in a folder of its own (see `create`).
class FlashSurface : public QObject
{
    Q_OBJECT
public:
    // The surface that fits this system and the platform the program runs on, for the messages
    // `window` paints (a window without a parent, its title set). It gives the window the flags
    // it needs, and makes its native window now when it shows the window itself.
    static std::unique_ptr<FlashSurface> create(QWidget& window);

    // A picture of the message (32-bit RGB, the size of `area`) and where it goes.
    struct Piece
    {
        QRect area;
        QImage picture;
    };

    // Whether one message may show on every monitor at once, each cut to its own monitor; a
    // surface that cannot shows it on the first.
    virtual bool showsOnEveryMonitor() const = 0;
    // Whether exposed() tells when the message's pixels are on the screen; without it a message
    // counts as on the screen from show().
    virtual bool tellsExposure() const = 0;
    // Shows the message as the window stands (placed, fitted and painted) above every other
    // window, and with it `further`: its pictures for further monitors. All appear at once.
    virtual void show(std::vector<Piece> further) = 0;
    // Takes the message off the screen at once.
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    // Lets go of what was kept for further monitors; nothing may show there.
    virtual void dropExtraWindows() = 0;

signals:
    // The message shown last is on the screen.
    void exposed();

protected:
    using QObject::QObject;
};
