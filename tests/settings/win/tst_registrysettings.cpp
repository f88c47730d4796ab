// The settings on Windows, as reg.exe reads them: under the current user's
// Software\VB and VBA Program Settings\<executable base name>, a subkey per section ([Settings],
// the update date's, the tray menu's [Choices]) and a string value (REG_SZ) per key, numbers
// included, read back as they were stored; a value another program wrote is read too.
#include "SettingsFile.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"
#include "settings/win/RegQuery.h"

#include <QLocale>
#include <QUuid>
#include <QtTest>

namespace {
// The values of `key` as reg.exe lists them, one "name type data" a value.
QStringList valuesOf(const QString& key)
{
    QStringList lines;
    const QMap<QString, RegQuery::Value> values = RegQuery::values(key);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        lines.append(it.key() + QLatin1Char(' ') + it->type + QLatin1Char(' ') + it->data);
    return lines;
}

// The same lines for string values holding the texts.
QStringList asText(const QMap<QByteArray, QByteArray>& texts)
{
    QStringList lines;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        lines.append(QString::fromUtf8(it.key() + " REG_SZ " + it.value()));
    return lines;
}
} // namespace

class TestRegistrySettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sectionsAndTexts();
    void valuesWrittenElsewhereAreRead();

private:
    // A base name of the test's own, so that no user's settings are ever touched.
    QString m_name;
    QString m_key;
};

void TestRegistrySettings::init()
{
    QLocale::setDefault(QLocale::c());
    m_name = QStringLiteral("zentrivo-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_key = QStringLiteral("HKCU\\Software\\VB and VBA Program Settings\\") + m_name;
}

void TestRegistrySettings::cleanup()
{
    RegQuery::removeKey(m_key);
}

void TestRegistrySettings::sectionsAndTexts()
{
    {
        SettingsStore store(m_name);
        DisplaySettings s;
        StoredSettings::load(store, s);
        s.DispInterval = 24;
        s.DispDuration = 7;
        s.RandomMessage = 1;
        s.FontColor = qint32(0xFF000000);
        s.FontName = QStringLiteral("Comic, Sans");
        s.FontSize = 1234.56789;
        s.FontBold = true;
        s.RunAtSysTray = true;
        QVERIFY(StoredSettings::save(store, s).ok());
        ShowChoices c;
        c.HoldWhileFullScreen = true;
        c.ShowMessagesOn = ShowChoices::EveryMonitor;
        QVERIFY(StoredSettings::saveChoices(store, c).ok());
        QVERIFY(store
                    .SaveSetting(QStringLiteral("Update"), QStringLiteral("TGFzdFVwZGF0ZQ"),
                                 QStringLiteral("MjAyNi0wMy0wMQ"))
                    .ok());
    }

    QCOMPARE(valuesOf(m_key + QStringLiteral("\\Settings")),
             asText(firstRunKeysWith({{"DispInterval", "24"},
                                      {"DispDuration", "7"},
                                      {"RandomMessage", "1"},
                                      {"FontColor", "-16777216"},
                                      {"FontName", "Comic, Sans"},
                                      {"FontSize", "1234.5679"},
                                      {"FontBold", "True"},
                                      {"RunAtSysTray", "True"}})));
    QCOMPARE(valuesOf(m_key + QStringLiteral("\\Choices")),
             asText({{"HoldWhileFullScreen", "True"},
                     {"HoldDuringDoNotDisturb", "False"},
                     {"ShowMessagesOn", "2"}}));
    QCOMPARE(valuesOf(m_key + QStringLiteral("\\Update")),
             asText({{"TGFzdFVwZGF0ZQ", "MjAyNi0wMy0wMQ"}}));
    // Nothing beside the sections.
    QCOMPARE(valuesOf(m_key), QStringList());

    // Read back as stored, by the next run.
    SettingsStore next(m_name);
    DisplaySettings s;
    StoredSettings::load(next, s);
    QCOMPARE(s.FontName, QStringLiteral("Comic, Sans"));
    QCOMPARE(s.FontSize, 1234.5679);
    QCOMPARE(s.FontColor, qint32(0xFF000000));
    QCOMPARE(s.DispInterval, 24);
    ShowChoices c;
    StoredSettings::loadChoices(next, c);
    QCOMPARE(c.ShowMessagesOn, int(ShowChoices::EveryMonitor));
}

void TestRegistrySettings::valuesWrittenElsewhereAreRead()
{
    // As an older installation or the user in the registry editor left them.
    const QString settings = m_key + QStringLiteral("\\Settings");
    RegQuery::addText(settings, QStringLiteral("FontName"), QStringLiteral("Courier New"));
    RegQuery::addText(settings, QStringLiteral("AutoDisplay"), QStringLiteral("False"));
    RegQuery::addText(settings, QStringLiteral("FontSize"), QStringLiteral("12.5"));
    SettingsStore store(m_name);
    DisplaySettings s;
    StoredSettings::load(store, s);
    QCOMPARE(s.FontName, QStringLiteral("Courier New"));
    QVERIFY(!s.AutoDisplay);
    QCOMPARE(s.FontSize, 12.5);

    // A save leaves alone what the program did not change.
    RegQuery::addText(settings, QStringLiteral("FontName"), QStringLiteral("Arial Black"));
    s.DispInterval = 5;
    QVERIFY(StoredSettings::save(store, s).ok());
    const QMap<QString, RegQuery::Value> stored = RegQuery::values(settings);
    QCOMPARE(stored[QStringLiteral("FontName")].data, QStringLiteral("Arial Black"));
    QCOMPARE(stored[QStringLiteral("DispInterval")].data, QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(TestRegistrySettings)
#include "tst_registrysettings.moc"
