#pragma once

#include "settings/SettingsPlace.h"

class QSettings;

// The settings in an INI file, one group per section: the program's place on every system but
// Windows, and the tests' on every system.
//
// The file is edited in place (IniText): a save keeps its comments, byte-order mark, line
// ends, the order of its lines and every key the program does not write. It is replaced all at
// once, so a full disk or a kill never leaves it empty or cut, and only while it is still the
// version the save read: when another program changed it meanwhile, the save reads it again
// and makes its change there, so both changes are kept.
class IniSettingsFile final : public SettingsPlace
{
public:
    explicit IniSettingsFile(const QString& path);
    ~IniSettingsFile() override;

    std::optional<QString> read(const QString& section, const QString& key) override;
    // A file that exists but cannot be read is never written over: the keys it holds would be
    // lost.
    Outcome write(const QString& section,
                  const QList<QPair<QString, QString>>& keysAndTexts) override;
    QString fileName() const override { return m_path; }

private:
    QSettings* reader();
    Outcome replace(const QString& section, const QList<QPair<QString, QString>>& keysAndTexts);

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};
