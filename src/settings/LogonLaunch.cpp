/*
 * Builds the executable path and the failure texts that every system's log-on entry shares, then
 * passes the write to writeEntry, which each system's own file supplies. executablePath gives the
 * path a test set, or else the running executable, and UpdateRunValue puts that file name into the
 * folder it is given.
 */
#include "settings/LogonLaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// A function-local static that starts empty, so every call reads and sets this one string for the
// whole run.
QString& executableOverride()
{
    static QString value;
    return value;
}
} // namespace

QString LogonLaunch::executablePath()
{
    if (!executableOverride().isEmpty())
        return executableOverride();
    return QCoreApplication::applicationFilePath();
}

void LogonLaunch::setExecutablePathOverride(const QString& path)
{
    executableOverride() = path;
}

Outcome LogonLaunch::UpdateRunValue(const QString& name, const QString& folder, bool run)
{
    // The folder is where the program runs from now, so a program that was moved registers
    // its new place.
    const QString fileName = QFileInfo(executablePath()).fileName();
    // Example: running /opt/app/bin/zen with folder /home/u/zen gives /home/u/zen/zen, while an
    // empty folder keeps the whole running path.
    const QString executable =
        folder.isEmpty() ? executablePath() : QDir(folder).absoluteFilePath(fileName);
    return writeEntry(name, executable, run);
}

Outcome LogonLaunch::failedOpening(int number)
{
    return Outcome::failed(QStringLiteral("Error ") + QString::number(number) +
                           QStringLiteral(" opening key\r\n"));
}

Outcome LogonLaunch::failedSetting(int number)
{
    return Outcome::failed(QStringLiteral("Error ") + QString::number(number) +
                           QStringLiteral(" setting key\r\n"));
}

Outcome LogonLaunch::failedOther(int number, const QString& description)
{
    return Outcome::failed(QString::number(number) + QLatin1Char(' ') + description);
}
