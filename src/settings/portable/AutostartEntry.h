#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>

// The log-on entry of the free desktops: `$XDG_CONFIG_HOME/autostart/<name>.desktop`, a desktop
// entry whose Exec line launches the executable.
class AutostartEntry
{
public:
    static QString filePath(const QString& name);
    static QByteArray text(const QString& executablePath);
    // Writes the entry whole (replacing an older one) or removes it.
    static Outcome write(const QString& name, const QString& executablePath, bool run);
    static bool exists(const QString& name);
};
