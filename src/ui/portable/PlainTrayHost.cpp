#include "ui/TrayHost.h"

// The system's own tray, which tells every click.
bool TrayHost::isStatusNotifierHost()
{
    return false;
}
