#pragma once

#include <QByteArray>

// What the system the suites run on allows, where a case means something only on some systems.
namespace ThisSystem {

// Two names that differ only in letter case name two files.
constexpr bool kNamesKeepLetterCase = true;
// Every character but '/' may be in a file's name (':', '\\', '"' included).
constexpr bool kAnyCharacterInNames = true;
// Attributes (chattr) and signals, as the Linux cases use them.
constexpr bool kLinux = true;

// Whether this Windows is Wine, which does not do everything Windows does.
inline bool underWine()
{
    return false;
}

// An INI file's text as the suites compare it. QSettings writes new keys in the order of their
// names here, and the suites check those bytes whole.
inline QByteArray comparableIni(const QByteArray& text)
{
    return text;
}

} // namespace ThisSystem
