// The log-on launch on Linux: an XDG autostart entry, written whole, found, replaced and
// removed, and what the user is told when it cannot be written.
#include "RecordingPrompt.h"
#include "core/Prompt.h"
#include "settings/LogonLaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Gives an empty array when the file cannot be opened, so a missing entry compares as empty rather
// than stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// True only when every byte is written; opening a QFile WriteOnly truncates it, so whatever was
// there before is replaced whole.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void autostartEntry_data();
    void autostartEntry();
    void autostartFailure_data();
    void autostartFailure();

private:
    // Held by pointer so that init() makes a fresh temporary folder for every test function and
    // cleanup() deletes it with all it holds.
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingPrompt m_prompt;
    // Kept null when the variable was unset, so cleanup() can tell unset from set-but-empty and
    // restore exactly that.
    QByteArray m_oldConfigHome;
};

void TestAutostart::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_prompt.shown.clear();
    Prompt::set(&m_prompt);
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    // The entry then lands at config/autostart/zentrivo.desktop inside the temporary folder
    // instead of the user's real configuration; neither folder exists until something creates it.
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
}

void TestAutostart::cleanup()
{
    // Undoes init() before the temporary folder goes, so no later test sees this test's prompt,
    // executable path or configuration folder.
    Prompt::set(nullptr);
    LogonLaunch::setExecutablePathOverride(QString());
    if (m_oldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    m_dir.reset();
}

void TestAutostart::autostartEntry_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QByteArray>("exec"); // the Exec line's bytes

    // Each row pairs a path with its expected Exec line, quoted: "$" and "`" and '"' get two
    // backslashes before them, "%" is doubled (100% becomes 100%%) and one backslash becomes four
    // (a\b becomes a\\\\b).
    QTest::newRow("plain") << "/opt/zentrivo/zentrivo"
                           << QByteArray(R"(Exec="/opt/zentrivo/zentrivo" /STARTUP)");
    QTest::newRow("spaces") << "/home/ann/My Apps/zentrivo"
                            << QByteArray(R"(Exec="/home/ann/My Apps/zentrivo" /STARTUP)");
    QTest::newRow("dollar and backtick")
        << "/home/ann/$x`y`/zentrivo"
        << QByteArray(R"(Exec="/home/ann/\\$x\\`y\\`/zentrivo" /STARTUP)");
    QTest::newRow("double quote") << "/home/ann/say \"hi\"/zentrivo"
                                  << QByteArray(
                                         R"(Exec="/home/ann/say \\"hi\\"/zentrivo" /STARTUP)");
    QTest::newRow("percent") << "/home/ann/100%/zentrivo"
                             << QByteArray(R"(Exec="/home/ann/100%%/zentrivo" /STARTUP)");
    QTest::newRow("backslash") << "/home/ann/a\\b/zentrivo"
                               << QByteArray(R"(Exec="/home/ann/a\\\\b/zentrivo" /STARTUP)");
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("/home/ann/\xc3\x9c"
                                                             "bung/zentrivo")
                                        << QByteArray("Exec=\"/home/ann/\xc3\x9c"
                                                      "bung/zentrivo\" /STARTUP");
}

void TestAutostart::autostartEntry()
{
    QFETCH(QString, executable);
    QFETCH(QByteArray, exec);
    // Everything before the last slash: "/opt/zentrivo/zentrivo" gives "/opt/zentrivo".
    const QString folder = executable.left(executable.lastIndexOf(QLatin1Char('/')));
    const QString entry = m_dir->filePath(QStringLiteral("config/autostart/zentrivo.desktop"));
    // The override points somewhere else, so an Exec line that matches the row shows the path was
    // built from `folder` and not from the override.
    LogonLaunch::setExecutablePathOverride(QStringLiteral("/somewhere/else/zentrivo"));

    QVERIFY(!LogonLaunch::HasRunValue(QStringLiteral("zentrivo")));
    // Removing what is not there is no error.
    QVERIFY(LogonLaunch::UpdateRunValue(QStringLiteral("zentrivo"), folder, false).ok());

    QVERIFY(LogonLaunch::UpdateRunValue(QStringLiteral("zentrivo"), folder, true).ok());
    // The whole file is compared, so any extra key or a missing final newline fails the row.
    QCOMPARE(readAll(entry), "[Desktop Entry]\nType=Application\nName=Zentrivo\n" + exec + '\n');
    QVERIFY(LogonLaunch::HasRunValue(QStringLiteral("zentrivo")));
    QVERIFY(!LogonLaunch::HasRunValue(QStringLiteral("other")));

    // Writing again replaces an older entry whole.
    QVERIFY(writeBytes(entry, "[Desktop Entry]\nExec=/old/place/zentrivo /STARTUP\nName=Old\n"
                              "Comment=a much longer old entry than the new one\n"));
    QVERIFY(LogonLaunch::UpdateRunValue(QStringLiteral("zentrivo"), folder, true).ok());
    QCOMPARE(readAll(entry), "[Desktop Entry]\nType=Application\nName=Zentrivo\n" + exec + '\n');

    QVERIFY(LogonLaunch::UpdateRunValue(QStringLiteral("zentrivo"), folder, false).ok());
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!LogonLaunch::HasRunValue(QStringLiteral("zentrivo")));
    // No step of a successful run, removal included, shows the user anything.
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestAutostart::autostartFailure_data()
{
    QTest::addColumn<QString>("blocker"); // a path made into something in the entry's way
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<QString>("pattern"); // of the words for the user

    // With a plain file where the autostart folder belongs, the folder cannot be made, and the
    // text must be exactly "Error 5 opening key" with CR LF.
    QTest::newRow("autostart folder is a file")
        << "config/autostart" << false << "^Error 5 opening key\r\n$";
    QTest::newRow("entry's name taken by a folder")
        << "config/autostart/zentrivo.desktop" << true
        << "^Error \\d+ opening key\r\n$"; // the number is the file error Qt reports
}

void TestAutostart::autostartFailure()
{
    QFETCH(QString, blocker);
    QFETCH(bool, asFolder);
    QFETCH(QString, pattern);
    const QString path = m_dir->filePath(blocker);
    // A folder blocker is made as it is; a file blocker needs its parent folder first and then
    // bytes written at its own path.
    QVERIFY(QDir().mkpath(asFolder ? path : QFileInfo(path).absolutePath()));
    if (!asFolder)
        QVERIFY(writeBytes(path, "not a folder"));
    LogonLaunch::setExecutablePathOverride(QStringLiteral("/opt/zentrivo/zentrivo"));

    const Outcome written = LogonLaunch::UpdateRunValue(QStringLiteral("zentrivo"),
                                                        QStringLiteral("/opt/zentrivo"), true);
    QVERIFY(!written.ok());
    QVERIFY2(QRegularExpression(pattern).match(written.why()).hasMatch(),
             qPrintable(written.why()));
    QVERIFY(m_prompt.shown.isEmpty()); // the window that asked tells the user
    // A failed write leaves nothing behind that would count as an entry.
    QVERIFY(!LogonLaunch::HasRunValue(QStringLiteral("zentrivo")));
}

QTEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
