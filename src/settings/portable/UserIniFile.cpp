/*
 * Picks this build's settings place: an INI file named after the application, in a folder of that
 * name under the user's generic config location.
 */
#include "settings/IniSettingsFile.h"

#include <QStandardPaths>

// `$XDG_CONFIG_HOME/<app>/<app>.ini` (default ~/.config/<app>/<app>.ini).
std::unique_ptr<SettingsPlace> SettingsPlace::forApp(const QString& appName)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<IniSettingsFile>(config + QLatin1Char('/') + appName +
                                             QLatin1Char('/') + appName + QStringLiteral(".ini"));
}
