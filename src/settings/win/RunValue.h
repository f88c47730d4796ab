#pragma once

#include "core/Outcome.h"

#include <QString>

class QSettings;

// The log-on entry of Windows: a value under the current user's
// `Software\Microsoft\Windows\CurrentVersion\Run` key, holding the command line.
class RunValue
{
public:
    // HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run
    static QString runKey();
    // The value's data for the executable: its quoted path, then " /STARTUP".
    static QString data(const QString& executablePath);
    // Writes the value on `runKey` (the Run key, or another QSettings in tests) or removes it.
    static Outcome write(QSettings& runKey, const QString& name, const QString& executablePath,
                         bool run);
    static bool exists(QSettings& runKey, const QString& name);
};
