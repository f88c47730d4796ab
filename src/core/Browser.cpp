/*
 * Gives callers the browser installed with Browser::set, or one that opens links with the
 * desktop's default handler when none is set; passing nullptr restores it.
 */
#include "core/Browser.h"

#include <QDesktopServices>

namespace {
class DesktopBrowser : public Browser
{
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

Browser*& installedBrowser()
{
    static Browser* browser = nullptr;
    return browser;
}
} // namespace

Browser& Browser::current()
{
    static DesktopBrowser real;
    return installedBrowser() ? *installedBrowser() : real;
}

void Browser::set(Browser* browser)
{
    installedBrowser() = browser;
}
