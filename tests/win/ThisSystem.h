#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QLibrary>
#include <algorithm>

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

// An INI file's text as the suites compare it. QSettings on Windows writes new keys in another
// order than on Linux (where the bytes are checked whole); the program keeps its settings in the
// registry here, so only which lines the file holds is compared.
inline QByteArray comparableIni(const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    std::sort(lines.begin(), lines.end());
    return lines.join('\n');
}

} // namespace ThisSystem
