#include "settings/SettingsStore.h"

#include "core/AtomicWrite.h"
#include "core/ReadFile.h"
#include "settings/IniText.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace {

// How many times a save reads the file again when another program changed it between the
// save's read and its replace, before it gives up.
constexpr int kAttempts = 5;

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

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
            ini.setValue(keyPath(section, key), text);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return {{}, notMade()};
    }
    const ReadFile::Result written = ReadFile::read(path);
    const QMap<QString, QVariant> back = keysIn(path);
    bool whole = written.ok() && back.size() == keysAndTexts.size();
    for (const auto& [key, text] : keysAndTexts)
        whole = whole && back.value(keyPath(section, key)) == QVariant(text);
    if (!whole)
        return {{}, notWhole()};
    return {IniText(written.bytes).entries(), {}};
}

} // namespace

SettingsStore::SettingsStore(const QString& appName)
{
#ifdef Q_OS_WIN
    m_settings = std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + appName,
        QSettings::NativeFormat);
#else
    m_iniPath = defaultIniPath(appName);
#endif
}

SettingsStore::SettingsStore(IniTag, const QString& iniPath) : m_iniPath(iniPath) {}

std::unique_ptr<SettingsStore> SettingsStore::atIniFile(const QString& iniPath)
{
    return std::unique_ptr<SettingsStore>(new SettingsStore(IniTag{}, iniPath));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultIniPath(const QString& appName)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QLatin1Char('/') + appName + QLatin1Char('/') + appName +
           QStringLiteral(".ini");
}

// The INI file as it is now, or nothing when it cannot be read. QSettings opens the file as
// it comes, and would wait for ever on a FIFO put in its place.
QSettings* SettingsStore::reader() const
{
    if (m_iniPath.isEmpty())
        return m_settings.get();
    if (ReadFile::check(m_iniPath).unreadable())
        return nullptr;
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(m_iniPath, QSettings::IniFormat);
    else
        m_settings->sync(); // another program may have changed the file since the last read
    return m_settings.get();
}

QString SettingsStore::GetSetting(const QString& section, const QString& key,
                                  const QString& fallback) const
{
    QSettings* settings = reader();
    if (!settings)
        return fallback;
    const QString path = keyPath(section, key);
    const QVariant value = settings->value(path);
    if (!value.isValid()) {
        m_known.remove(path);
        return fallback;
    }
    // A hand-edited INI value with an unquoted comma reads as a list: give back its text.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    m_known.insert(path, text);
    return text;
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
        const auto known = m_known.constFind(keyPath(section, key));
        if (known == m_known.cend() || *known != text)
            changed.append({key, text});
    }
    if (changed.isEmpty())
        return {};
    Outcome saved;
    if (m_iniPath.isEmpty()) {
        for (const auto& [key, text] : changed)
            m_settings->setValue(keyPath(section, key), text);
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            saved = Outcome::failed(QStringLiteral("The registry could not be written."));
    } else {
        saved = saveToIniFile(section, changed);
        // Read afresh next time: QSettings may take a file replaced within the same millisecond
        // and of the same size for the one it read before.
        m_settings.reset();
    }
    if (saved.ok()) {
        for (const auto& [key, text] : changed)
            m_known.insert(keyPath(section, key), text);
    }
    return saved;
}

// The file is read, its text edited and checked, and replaced only while it is still what was
// read; when another program changed it meanwhile, all of that again on what is there now. The
// edit is made key by key, so another program's keys, and its values of keys this save does not
// write, are kept.
Outcome SettingsStore::saveToIniFile(const QString& section,
                                     const QList<QPair<QString, QString>>& keysAndTexts)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return Outcome::failed(
            QStringLiteral("No scratch folder could be made (%1).").arg(scratch.errorString()));
    std::optional<QList<IniText::Entry>> lines;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const ReadFile::Result current = ReadFile::read(m_iniPath);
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

        QDir().mkpath(QFileInfo(m_iniPath).absolutePath());
        const AtomicWrite::Result replaced =
            AtomicWrite::replace(m_iniPath, written.bytes, current.version);
        if (!replaced.changedOnDisk())
            return replaced.outcome;
    }
    return Outcome::failed(
        QStringLiteral("Another program kept changing it while the settings were being saved."));
}

QString SettingsStore::fileName() const
{
    return m_iniPath.isEmpty() ? m_settings->fileName() : m_iniPath;
}
