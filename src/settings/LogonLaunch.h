#pragma once

#include "core/Outcome.h"

#include <QString>

// Launching the program when the user logs on, through the system's own log-on entry (on
// Windows a value under the current user's Run key, elsewhere an XDG autostart entry), in a
// folder of its own. The entry is named after the executable's base name, and the entry itself
// is the only record of the choice. The launched command line is the executable, quoted,
// followed by " /STARTUP", by which start-up recognises a log-on launch.
class LogonLaunch
{
public:
    // Writes (run true) or removes (run false) the log-on entry called `name` for the
    // executable of that file name in `folder`. When writing fails, why() is the whole text
    // the user is shown, with the number of the step that failed; a missing entry to remove,
    // or one that could not be removed, is no failure.
    static Outcome UpdateRunValue(const QString& name, const QString& folder, bool run);
    // Whether a log-on entry called `name` exists; every failure answers false.
    static bool HasRunValue(const QString& name);

    // The executable the entry launches: the running one unless a test says otherwise.
    static QString executablePath();
    static void setExecutablePathOverride(const QString& path); // empty restores the default

    // What the user is told of the step that failed, the same for every system's entry.
    static Outcome failedOpening(int number);
    static Outcome failedSetting(int number);
    static Outcome failedOther(int number, const QString& description);

private:
    // The system's entry called `name`, written to launch `executable`, or removed.
    static Outcome writeEntry(const QString& name, const QString& executable, bool run);
};
