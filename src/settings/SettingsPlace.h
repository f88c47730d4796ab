#pragma once

#include "core/Outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

class QVariant;

// Where the settings' texts are kept: one text per key, keys grouped in sections. The program's
// own place differs by system (see `forApp`); an INI file (IniSettingsFile) serves anywhere.
class SettingsPlace
{
public:
    // The per-user place of the application `appName` on this system, in a folder of its own.
    static std::unique_ptr<SettingsPlace> forApp(const QString& appName);

    virtual ~SettingsPlace() = default;

    // The key's text as stored now; nothing when the key or its section is absent, or when
    // the place cannot be read.
    virtual std::optional<QString> read(const QString& section, const QString& key) = 0;
    // Stores the texts of several keys of one section: all of them or none. When it fails,
    // why() is a sentence or the system's words, to follow the place's name.
    virtual Outcome write(const QString& section,
                          const QList<QPair<QString, QString>>& keysAndTexts) = 0;
    // The place's name for the user: a file's path, or the registry key.
    virtual QString fileName() const = 0;

    // "section/key", as QSettings names a key of a group.
    static QString keyPath(const QString& section, const QString& key);

protected:
    // A value as QSettings reads it, as one text: a list (an INI value with an unquoted comma)
    // joined as it was written.
    static QString textOf(const QVariant& value);
};
