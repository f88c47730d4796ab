#pragma once

// What hosts the tray icon, as far as the icon's clicks go. Each system answers in a folder of
// its own.
namespace TrayHost {
// Whether Qt hosts the icon as a StatusNotifierItem on D-Bus rather than in a tray that tells
// every click: such a host tells only that the icon was activated, never a double-click.
bool isStatusNotifierHost();
} // namespace TrayHost
