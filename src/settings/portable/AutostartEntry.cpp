#include "settings/portable/AutostartEntry.h"

#include "core/AtomicWrite.h"
#include "settings/LogonLaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// One argument of a desktop entry's Exec line, quoted so that spaces and the characters the
// launcher treats specially reach the program as they are.
QString quotedExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // a lone % would start a field code
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// A desktop entry's values are read with the string escapes undone before the Exec quoting
// is applied, so each backslash of the quoted line must be written twice (and a launcher that
// meets an unknown escape such as "\$" rejects the whole line).
QString escapedStringValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}
} // namespace

Outcome LogonLaunch::writeEntry(const QString& name, const QString& executable, bool run)
{
    return AutostartEntry::write(name, executable, run);
}

bool LogonLaunch::HasRunValue(const QString& name)
{
    return AutostartEntry::exists(name);
}

QString AutostartEntry::filePath(const QString& name)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

QByteArray AutostartEntry::text(const QString& executablePath)
{
    const QString exec =
        escapedStringValue(quotedExecArgument(executablePath) + QStringLiteral(" /STARTUP"));
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Zentrivo\n"
                             "Exec=") +
           exec.toUtf8() + '\n';
}

Outcome AutostartEntry::write(const QString& name, const QString& executablePath, bool run)
{
    const QString path = filePath(name);
    if (!run) {
        // A missing entry is no error, and a failure to delete is not reported.
        if (!path.isEmpty())
            QFile::remove(path);
        return {};
    }
    if (path.isEmpty())
        return LogonLaunch::failedOther(
            QFileDevice::OpenError, QStringLiteral("The folder for autostart entries is unknown"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return LogonLaunch::failedOpening(QFileDevice::OpenError);
    const AtomicWrite::Result written =
        AtomicWrite::replace(path, text(executablePath), FileVersion::any());
    if (written.failedStep == AtomicWrite::Step::Open)
        return LogonLaunch::failedOpening(written.error);
    if (!written.ok())
        return LogonLaunch::failedSetting(written.error);
    return {};
}

bool AutostartEntry::exists(const QString& name)
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}
