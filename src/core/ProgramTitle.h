#pragma once

#include <QString>

// The program's name and version as its windows and the About page show it: the major and minor
// numbers of the project's version (CMake's project(VERSION), which the build hands in).
inline QString programTitle()
{
    return QStringLiteral("Zentrivo v" ZENTRIVO_VERSION_MAJOR_MINOR);
}
