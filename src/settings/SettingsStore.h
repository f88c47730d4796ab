#pragma once

#include "core/Outcome.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class SettingsPlace;

// Per-user text values addressed by application name, section and key, in the system's own
// place for them (SettingsPlace): on Windows the registry area of the classic
// GetSetting/SaveSetting, so an existing installation's settings carry over; elsewhere an INI
// file, one group per section.
//
// A save writes only the keys the program changed: the store remembers each key's text as it
// last read or wrote it, and a key that still holds that text in the program is left alone, so
// a value the user edited in the store by hand while the program ran is kept, and read at the
// next load.
class SettingsStore
{
public:
    // The store of the application `appName` in its usual per-user place.
    explicit SettingsStore(const QString& appName);
    // An INI file at `iniPath` (tests, on every system).
    static std::unique_ptr<SettingsStore> atIniFile(const QString& iniPath);
    ~SettingsStore();

    // The stored text, or `fallback` when the key (or its section) is absent, or when the
    // store cannot be read. The text read is remembered for the next save.
    QString GetSetting(const QString& section, const QString& key,
                       const QString& fallback = QString()) const;
    // Stores the text, replacing an existing value.
    Outcome SaveSetting(const QString& section, const QString& key, const QString& text);
    // Stores several keys of one section with a single rewrite of the store: all of them or
    // none. A key whose text is the one last read from or written to the store is not written
    // (see above). When it fails, why() is a sentence or the system's words, to follow the
    // name of the file.
    Outcome SaveSettings(const QString& section,
                         const QList<QPair<QString, QString>>& keysAndTexts);

    QString fileName() const;

private:
    explicit SettingsStore(std::unique_ptr<SettingsPlace> place);

    std::unique_ptr<SettingsPlace> m_place;
    // "section/key": the text last read from or written to the store; absent when the store
    // did not hold the key then, or the key was never read nor written.
    mutable QHash<QString, QString> m_known;
};
