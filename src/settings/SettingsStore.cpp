/*
 * Wraps a settings place and keeps in m_known each key's text as it was last read or written, so
 * that a save skips keys the program left unchanged. GetSetting updates m_known on every read.
 * SaveSettings checks the keys against it, writes the rest in one call, and records them only
 * after the place reports success, so a failed save writes them again next time.
 */
#include "settings/SettingsStore.h"

#include "settings/IniSettingsFile.h"

SettingsStore::SettingsStore(const QString& appName) : SettingsStore(SettingsPlace::forApp(appName))
{
}

SettingsStore::SettingsStore(std::unique_ptr<SettingsPlace> place) : m_place(std::move(place)) {}

std::unique_ptr<SettingsStore> SettingsStore::atIniFile(const QString& iniPath)
{
    return std::unique_ptr<SettingsStore>(
        new SettingsStore(std::make_unique<IniSettingsFile>(iniPath)));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::GetSetting(const QString& section, const QString& key,
                                  const QString& fallback) const
{
    const QString path = SettingsPlace::keyPath(section, key);
    const std::optional<QString> text = m_place->read(section, key);
    // An absent or unreadable key is forgotten, so a later save writes it whatever its text.
    if (!text) {
        m_known.remove(path);
        return fallback;
    }
    m_known.insert(path, *text);
    return *text;
}

Outcome SettingsStore::SaveSetting(const QString& section, const QString& key, const QString& text)
{
    return SaveSettings(section, {{key, text}});
}

Outcome SettingsStore::SaveSettings(const QString& section,
                                    const QList<QPair<QString, QString>>& keysAndTexts)
{
    QList<QPair<QString, QString>> changed;
    for (const auto& [key, text] : keysAndTexts) {
        const auto known = m_known.constFind(SettingsPlace::keyPath(section, key));
        // A key read as "5" and saved as "5" is dropped, and saved as "6" it is written.
        if (known == m_known.cend() || *known != text)
            changed.append({key, text});
    }
    // With nothing to write, the place is not touched and the default Outcome is returned.
    if (changed.isEmpty())
        return {};
    const Outcome saved = m_place->write(section, changed);
    if (saved.ok()) {
        for (const auto& [key, text] : changed)
            m_known.insert(SettingsPlace::keyPath(section, key), text);
    }
    return saved;
}

QString SettingsStore::fileName() const
{
    return m_place->fileName();
}
