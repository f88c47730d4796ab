/*
 * The Windows log-on launch: writeEntry and HasRunValue open the current user's Run key through
 * QSettings and pass it to RunValue. RunValue builds the command line, writes or removes the named
 * value, and turns the QSettings status into the failure texts that LogonLaunch shares. Because
 * the key comes in as an argument, tests can pass another QSettings.
 */
#include "settings/win/RunValue.h"

#include "settings/LogonLaunch.h"

#include <QSettings>

Outcome LogonLaunch::writeEntry(const QString& name, const QString& executable, bool run)
{
    QSettings runKey(RunValue::runKey(), QSettings::NativeFormat);
    return RunValue::write(runKey, name, executable, run);
}

bool LogonLaunch::HasRunValue(const QString& name)
{
    QSettings runKey(RunValue::runKey(), QSettings::NativeFormat);
    return RunValue::exists(runKey, name);
}

QString RunValue::runKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

QString RunValue::data(const QString& executablePath)
{
    QString path = executablePath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Example: C:/Apps/Zen/zen.EXE becomes C:\Apps\Zen\zen and then "C:\Apps\Zen\zen.exe"
    // /STARTUP, and a path without .exe gains it.
    if (path.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        path.chop(4);
    // Unquoted, a path with spaces would make Windows try "C:\Program" first.
    return QLatin1Char('"') + path + QStringLiteral(".exe\" /STARTUP");
}

Outcome RunValue::write(QSettings& runKey, const QString& name, const QString& executablePath,
                        bool run)
{
    // This is checked before any change, so a key that cannot be written reports the opening step
    // and is left untouched.
    if (!runKey.isWritable())
        return LogonLaunch::failedOpening(QSettings::AccessError);
    if (run)
        runKey.setValue(name, data(executablePath));
    else
        runKey.remove(name);
    runKey.sync();
    // A value that could not be deleted is not reported: the next start-up shows it again.
    if (!run)
        return {};
    switch (runKey.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        return LogonLaunch::failedSetting(QSettings::AccessError);
    case QSettings::FormatError:
        return LogonLaunch::failedOther(QSettings::FormatError,
                                        QStringLiteral("The Run key could not be read"));
    }
    return {};
}

bool RunValue::exists(QSettings& runKey, const QString& name)
{
    // The sync comes first, so the status and contents match the registry now, and any read error
    // answers false.
    runKey.sync();
    return runKey.status() == QSettings::NoError && runKey.contains(name);
}
