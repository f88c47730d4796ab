// A first start on a registry that holds nothing of the program's, through start-up as the
// program runs it: the first-run settings and the day the update count starts are stored
// under the program's own key, every one a string value.
#include "RecordingPrompt.h"
#include "SettingsFile.h"
#include "TestFiles.h"
#include "app/UpdateReminder.h"
#include "core/AppFolder.h"
#include "core/Browser.h"
#include "core/Clock.h"
#include "core/ProgramEnd.h"
#include "core/Prompt.h"
#include "settings/SettingsStore.h"
#include "settings/win/RegQuery.h"
#include "ui/FrmAll.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {
class FixedClock : public Clock
{
public:
    QDate today() const override { return QDate(2026, 3, 1); }
};

class NoBrowser : public Browser
{
public:
    bool openUrl(const QUrl&) override { return true; }
};
} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStartStoresTheFirstRunSettings();

private:
    // A base name of the test's own, so that no user's settings are ever touched.
    QString m_key;
    FixedClock m_clock;
    NoBrowser m_browser;
    RecordingPrompt m_prompt;
};

void TestFirstStart::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    const QString name =
        QStringLiteral("zentrivo-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    AppFolder::setBaseNameOverride(name);
    m_key = QStringLiteral("HKCU\\Software\\VB and VBA Program Settings\\") + name;
    Clock::set(&m_clock);
    Browser::set(&m_browser);
    Prompt::set(&m_prompt);
}

void TestFirstStart::cleanupTestCase()
{
    RegQuery::removeKey(m_key);
    Clock::set(nullptr);
    Browser::set(nullptr);
    Prompt::set(nullptr);
}

void TestFirstStart::firstStartStoresTheFirstRunSettings()
{
    QVERIFY(RegQuery::values(m_key + QStringLiteral("\\Settings")).isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TestFiles::writeFile(dir.filePath(QStringLiteral("plugins/Calm.txt")),
                         "\"breathe\",#TRUE#\r\n");
    TestFiles::writeFile(dir.filePath(QStringLiteral("FileNames.txt")), "\"Calm\",#TRUE#\r\n");
    AppFolder::setOverride(dir.path());

    // As main starts the program, and the session's end leaves it.
    {
        SettingsStore store(AppFolder::baseName());
        FrmAll frmAll(store);
        frmAll.hooks.remindToUpdate = [&store] { UpdateReminder::RemindToUpdate(store); };
        QVERIFY(frmAll.Form_Load({}));
        frmAll.EndSession();
        QVERIFY(frmAll.isUnloaded());
    }
    ProgramEnd::reset();
    QVERIFY2(m_prompt.shown.isEmpty(), qPrintable(m_prompt.shown.value(0).text));

    QMap<QString, RegQuery::Value> settings =
        RegQuery::values(m_key + QStringLiteral("\\Settings"));
    const QMap<QByteArray, QByteArray> firstRun = firstRunKeysWith();
    QCOMPARE(settings.keys().size(), firstRun.size());
    for (auto it = firstRun.cbegin(); it != firstRun.cend(); ++it) {
        const RegQuery::Value stored = settings.value(QString::fromUtf8(it.key()));
        QCOMPARE(stored.type + QLatin1Char(' ') + stored.data,
                 QStringLiteral("REG_SZ ") + QString::fromUtf8(it.value()));
    }
    const QMap<QString, RegQuery::Value> update =
        RegQuery::values(m_key + QStringLiteral("\\Update"));
    QCOMPARE(update.keys(), QStringList{QStringLiteral("TGFzdFVwZGF0ZQ")});
    QCOMPARE(update.first().type, QStringLiteral("REG_SZ"));
    QCOMPARE(UpdateReminder::decode(update.first().data), QStringLiteral("2026-03-01"));
}

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
