#pragma once

#include <QLibrary>

// What the system the suites run on allows, where a case means something only on some systems.
namespace ThisSystem {

// Two names that differ only in letter case name two files.
constexpr bool kNamesKeepLetterCase = false;
// Every character but '/' may be in a file's name (':', '\\', '"' included).
constexpr bool kAnyCharacterInNames = false;
// Attributes (chattr) and signals, as the Linux cases use them.
constexpr bool kLinux = false;

// Whether this Windows is Wine, which does not do everything Windows does.
inline bool underWine()
{
    return QLibrary::resolve(QStringLiteral("ntdll"), "wine_get_version") != nullptr;
}

} // namespace ThisSystem
