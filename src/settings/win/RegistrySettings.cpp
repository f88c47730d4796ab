#include "settings/win/RegistrySettings.h"

std::unique_ptr<SettingsPlace> SettingsPlace::forApp(const QString& appName)
{
    return std::make_unique<RegistrySettings>(appName);
}

RegistrySettings::RegistrySettings(const QString& appName)
    : m_settings(keyOf(appName), QSettings::NativeFormat)
{
}

QString RegistrySettings::keyOf(const QString& appName)
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + appName;
}

std::optional<QString> RegistrySettings::read(const QString& section, const QString& key)
{
    const QVariant value = m_settings.value(keyPath(section, key));
    if (!value.isValid())
        return std::nullopt;
    return textOf(value);
}

Outcome RegistrySettings::write(const QString& section,
                                const QList<QPair<QString, QString>>& keysAndTexts)
{
    // Every value goes as a QString, which QSettings writes as REG_SZ: a number given as a
    // number would become a REG_DWORD that other readers of the key do not take for text.
    for (const auto& [key, text] : keysAndTexts)
        m_settings.setValue(keyPath(section, key), text);
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        return Outcome::failed(QStringLiteral("The registry could not be written."));
    return {};
}
