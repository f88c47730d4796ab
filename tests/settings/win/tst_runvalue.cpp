// The log-on launch on Windows: a string value under the current user's Run key, as reg.exe
// reads it: written with the quoted path of the executable where it runs now, found, a stale
// value of another copy replaced, removed, and the other programs' values left alone.
#include "RecordingPrompt.h"
#include "core/Prompt.h"
#include "settings/LogonLaunch.h"
#include "settings/win/RegQuery.h"
#include "settings/win/RunValue.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {
const QString kRunKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
} // namespace

class TestRunValue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runValue_data();
    void runValue();
    void runKeyNotWritable();

private:
    // Names of the test's own, so that no user's value is ever touched.
    QString m_name;
    QString m_other;
    RecordingPrompt m_prompt;
};

void TestRunValue::init()
{
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_name = QStringLiteral("zentrivo-test-") + tag;
    m_other = QStringLiteral("other-program-") + tag;
    m_prompt.shown.clear();
    Prompt::set(&m_prompt);
}

void TestRunValue::cleanup()
{
    Prompt::set(nullptr);
    LogonLaunch::setExecutablePathOverride(QString());
    RegQuery::removeValue(kRunKey, m_name);
    RegQuery::removeValue(kRunKey, m_other);
}

void TestRunValue::runValue_data()
{
    QTest::addColumn<QString>("executable"); // as the running program knows it
    QTest::addColumn<QString>("folder");     // where it runs from now
    QTest::addColumn<QString>("previous");   // a value already there; empty: none
    QTest::addColumn<QString>("data");

    QTest::newRow("folder with spaces is quoted")
        << "C:\\Program Files\\Zentrivo\\zentrivo.exe"
        << "C:\\Program Files\\Zentrivo" << QString()
        << "\"C:\\Program Files\\Zentrivo\\zentrivo.exe\" /STARTUP";
    QTest::newRow("upper-case extension written lower case")
        << "C:\\Apps\\ZENTRIVO.EXE"
        << "C:\\Apps" << QString() << "\"C:\\Apps\\ZENTRIVO.exe\" /STARTUP";
    QTest::newRow("path as Qt reports it gets backslashes")
        << "C:/Program Files/Zentrivo/zentrivo.exe"
        << "C:/Program Files/Zentrivo" << QString()
        << "\"C:\\Program Files\\Zentrivo\\zentrivo.exe\" /STARTUP";
    QTest::newRow("drive root") << "C:/zentrivo.exe"
                                << "C:/" << QString() << "\"C:\\zentrivo.exe\" /STARTUP";
    QTest::newRow("a stale value of a copy elsewhere is replaced")
        << "D:/New Place/zentrivo.exe"
        << "D:/New Place"
        << "C:\\Old\\zentrivo.exe /STARTUP"
        << "\"D:\\New Place\\zentrivo.exe\" /STARTUP";
    QTest::newRow("a program moved since registers its new place")
        << "C:/Old/zentrivo.exe"
        << "D:/New Place"
        << "\"C:\\Old\\zentrivo.exe\" /STARTUP"
        << "\"D:\\New Place\\zentrivo.exe\" /STARTUP";
}

void TestRunValue::runValue()
{
    QFETCH(QString, executable);
    QFETCH(QString, folder);
    QFETCH(QString, previous);
    QFETCH(QString, data);
    RegQuery::addText(kRunKey, m_other, QStringLiteral("other.exe"));
    if (!previous.isEmpty())
        RegQuery::addText(kRunKey, m_name, previous);
    LogonLaunch::setExecutablePathOverride(executable);

    QCOMPARE(LogonLaunch::HasRunValue(m_name), !previous.isEmpty());
    QVERIFY(LogonLaunch::UpdateRunValue(m_name, folder, true).ok());
    QMap<QString, RegQuery::Value> values = RegQuery::values(kRunKey);
    QVERIFY(values.contains(m_name));
    QCOMPARE(values[m_name].type, QStringLiteral("REG_SZ"));
    QCOMPARE(values[m_name].data, data);
    QVERIFY(LogonLaunch::HasRunValue(m_name));

    QVERIFY(LogonLaunch::UpdateRunValue(m_name, folder, false).ok());
    QVERIFY(!LogonLaunch::HasRunValue(m_name));
    // Removing again: nothing there is no error.
    QVERIFY(LogonLaunch::UpdateRunValue(m_name, folder, false).ok());
    values = RegQuery::values(kRunKey);
    QVERIFY(!values.contains(m_name));
    QCOMPARE(values[m_other].data, QStringLiteral("other.exe"));
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestRunValue::runKeyNotWritable()
{
    // A key whose home is a plain file can be neither opened nor created.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings runKey(blocker.fileName() + QStringLiteral("/Run.ini"), QSettings::IniFormat);

    const Outcome written = RunValue::write(runKey, m_name, QStringLiteral("C:/z.exe"), true);
    QVERIFY(!written.ok());
    QCOMPARE(written.why(), QStringLiteral("Error 1 opening key\r\n"));
    QVERIFY(m_prompt.shown.isEmpty()); // the window that asked tells the user
    QVERIFY(!RunValue::exists(runKey, m_name));
}

QTEST_GUILESS_MAIN(TestRunValue)
#include "tst_runvalue.moc"
