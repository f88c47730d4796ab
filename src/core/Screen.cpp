/*
 * Screen::current gives the Screen installed with set, or else one that reports the primary
 * display's size, falling back to 1024x768 when there is no primary screen.
 */
#include "core/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
class PrimaryScreen : public Screen
{
public:
    QSize size() const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->size() : QSize(1024, 768);
    }
};

const Screen*& installedScreen()
{
    static const Screen* screen = nullptr;
    return screen;
}
} // namespace

const Screen& Screen::current()
{
    static PrimaryScreen real;
    return installedScreen() ? *installedScreen() : real;
}

void Screen::set(const Screen* screen)
{
    installedScreen() = screen;
}
