#pragma once

#include "settings/SettingsPlace.h"

#include <QSettings>

// The settings under the current user's `Software\VB and VBA Program Settings\<app>` key, where
// the classic GetSetting/SaveSetting keep them: a subkey per section, a string value (REG_SZ)
// per key.
class RegistrySettings final : public SettingsPlace
{
public:
    explicit RegistrySettings(const QString& appName);

    // HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<app>
    static QString keyOf(const QString& appName);

    std::optional<QString> read(const QString& section, const QString& key) override;
    Outcome write(const QString& section,
                  const QList<QPair<QString, QString>>& keysAndTexts) override;
    QString fileName() const override { return m_settings.fileName(); }

private:
    QSettings m_settings;
};
