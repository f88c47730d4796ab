#include "settings/IniSettingsFile.h"

#include "core/AtomicWrite.h"
#include "core/ReadFile.h"
#include "settings/IniText.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// How many times a save reads the file again when another program changed it between the
// save's read and its replace, before it gives up.
constexpr int kAttempts = 5;

// Every key of the INI file at `path` with its value, as QSettings reads it.
QMap<QString, QVariant> keysIn(const QString& path)
{
    const QSettings ini(path, QSettings::IniFormat);
    QMap<QString, QVariant> keys;
    for (const QString& key : ini.allKeys())
        keys.insert(key, ini.value(key));
    return keys;
}

Outcome notWhole()
{
    return Outcome::failed(
        QStringLiteral("Its new text could not be written whole (is the disk full?)."));
}

Outcome notMade()
{
    return Outcome::failed(QStringLiteral("Its new text could not be made."));
}

// The keys' lines as QSettings writes them, so that QSettings reads back exactly these texts
// whatever they hold (blanks at the ends, commas, semicolons, quotes, backslashes, any letter):
// QSettings writes them to a file of their own at `path`, which is read back and checked,
// and the lines are taken from there, in QSettings' own order. QSettings does not notice when
// that write runs out of disk, hence the check.
Produced<QList<IniText::Entry>> linesOf(const QString& path, const QString& section,
                                        const QList<QPair<QString, QString>>& keysAndTexts)
{
    {
        QSettings ini(path, QSettings::IniFormat);
        for (const auto& [key, text] : keysAndTexts)
            ini.setValue(SettingsPlace::keyPath(section, key), text);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return {{}, notMade()};
    }
    const ReadFile::Result written = ReadFile::read(path);
    const QMap<QString, QVariant> back = keysIn(path);
    bool whole = written.ok() && back.size() == keysAndTexts.size();
    for (const auto& [key, text] : keysAndTexts)
        whole = whole && back.value(SettingsPlace::keyPath(section, key)) == QVariant(text);
    if (!whole)
        return {{}, notWhole()};
    return {IniText(written.bytes).entries(), {}};
}

} // namespace

IniSettingsFile::IniSettingsFile(const QString& path) : m_path(path) {}

IniSettingsFile::~IniSettingsFile() = default;

// The INI file as it is now, or nothing when it cannot be read. QSettings opens the file as
// it comes, and would wait for ever on a FIFO put in its place.
QSettings* IniSettingsFile::reader()
{
    if (ReadFile::check(m_path).unreadable())
        return nullptr;
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    else
        m_settings->sync(); // another program may have changed the file since the last read
    return m_settings.get();
}

std::optional<QString> IniSettingsFile::read(const QString& section, const QString& key)
{
    QSettings* settings = reader();
    if (!settings)
        return std::nullopt;
    const QVariant value = settings->value(keyPath(section, key));
    if (!value.isValid())
        return std::nullopt;
    return textOf(value);
}

Outcome IniSettingsFile::write(const QString& section,
                               const QList<QPair<QString, QString>>& keysAndTexts)
{
    const Outcome saved = replace(section, keysAndTexts);
    // Read afresh next time: QSettings may take a file replaced within the same millisecond
    // and of the same size for the one it read before.
    m_settings.reset();
    return saved;
}

// The file is read, its text edited and checked, and replaced only while it is still what was
// read; when another program changed it meanwhile, all of that again on what is there now. The
// edit is made key by key, so another program's keys, and its values of keys this save does not
// write, are kept.
Outcome IniSettingsFile::replace(const QString& section,
                                 const QList<QPair<QString, QString>>& keysAndTexts)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return Outcome::failed(
            QStringLiteral("No scratch folder could be made (%1).").arg(scratch.errorString()));
    std::optional<QList<IniText::Entry>> lines;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const ReadFile::Result current = ReadFile::read(m_path);
        if (const Outcome may = ReadFile::mayReplace(current); !may.ok())
            return Outcome::failed(QStringLiteral("It %1.").arg(may.why()));
        const QString tag = QString::number(attempt);

        // What QSettings reads in the file now: the new text must read the same but for the
        // keys written.
        QMap<QString, QVariant> expected;
        if (current.ok()) {
            const QString oldPath = scratch.filePath(QStringLiteral("old%1.ini").arg(tag));
            if (const Outcome copied =
                    AtomicWrite::write(oldPath, current.bytes, FileVersion::any());
                !copied.ok())
                return copied;
            expected = keysIn(oldPath);
        }
        if (!lines) {
            Produced<QList<IniText::Entry>> made =
                linesOf(scratch.filePath(QStringLiteral("keys.ini")), section, keysAndTexts);
            if (!made.ok())
                return made.outcome;
            lines = std::move(made.value);
        }
        IniText text(current.ok() ? current.bytes : QByteArray());
        for (const IniText::Entry& line : *lines)
            text.set(line);
        for (const auto& [key, value] : keysAndTexts)
            expected.insert(keyPath(section, key), value);

        // The new text goes to a scratch copy first, which is read back key by key: only a
        // text that reads whole replaces the file.
        const QString newPath = scratch.filePath(QStringLiteral("new%1.ini").arg(tag));
        if (const Outcome made = AtomicWrite::write(newPath, text.bytes(), FileVersion::any());
            !made.ok())
            return made;
        const ReadFile::Result written = ReadFile::read(newPath);
        if (!written.ok() || written.bytes != text.bytes())
            return notWhole();
        if (keysIn(newPath) != expected)
            return notMade();

        QDir().mkpath(QFileInfo(m_path).absolutePath());
        const AtomicWrite::Result replaced =
            AtomicWrite::replace(m_path, written.bytes, current.version);
        if (!replaced.changedOnDisk())
            return replaced.outcome;
    }
    return Outcome::failed(
        QStringLiteral("Another program kept changing it while the settings were being saved."));
}
