// The program as the installer lays it out: the executable with the starter library in
// `starter` beside it. Each user's library is then %LOCALAPPDATA%\Zentrivo, seeded at the first
// start and never touched again by the program folder, so an update or an uninstall keeps it.
#include "TestFiles.h"
#include "settings/win/RegQuery.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TestWindowsInstalledCopy : public QObject
{
    Q_OBJECT
private slots:
    void libraryIsPerUserAndSeededOnce();
};

void TestWindowsInstalledCopy::libraryIsPerUserAndSeededOnce()
{
    QTemporaryDir dir;
    const QString name =
        QStringLiteral("zentrivo-suite-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString programs = dir.filePath(QStringLiteral("Programs/Zentrivo"));
    QVERIFY(QDir().mkpath(programs));
    const QString exe = programs + QLatin1Char('/') + name + QStringLiteral(".exe");
    QVERIFY(QFile::copy(QStringLiteral("Z:" ZENTRIVO_EXECUTABLE), exe));
    TestFiles::writeFiles(programs, {{"starter/plugins/Calm.txt", TestFiles::rec("breathe")},
                                     {"starter/FileNames.txt", TestFiles::rec("Calm")}});
    const QMap<QString, QByteArray> installed = TestFiles::snapshot(programs);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"),
                       QDir::toNativeSeparators(dir.filePath(QStringLiteral("Local"))));
    const QString library = dir.filePath(QStringLiteral("Local/Zentrivo"));
    const auto runOnce = [&] {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(exe, {});
        QVERIFY(program.waitForStarted(10000));
        // Asked to end until it has: a request made before it listens finds nobody.
        const auto endIt = [&] {
            QProcess exit;
            exit.setProcessEnvironment(environment);
            exit.start(exe, {QStringLiteral("/EXIT")});
            return exit.waitForFinished(60000) && exit.exitCode() == 0 &&
                   (program.state() == QProcess::NotRunning || program.waitForFinished(500));
        };
        QTRY_VERIFY_WITH_TIMEOUT(endIt(), 60000);
        QCOMPARE(program.exitCode(), 0);
    };

    runOnce();
    QCOMPARE(TestFiles::readFile(library + QStringLiteral("/plugins/Calm.txt")),
             TestFiles::rec("breathe"));
    QCOMPARE(TestFiles::readFile(library + QStringLiteral("/FileNames.txt")),
             TestFiles::rec("Calm"));
    // Nothing was written into the program's folder.
    QCOMPARE(TestFiles::snapshot(programs), installed);

    // The user's own change stays, also when the starter library changes with an update.
    TestFiles::writeFile(library + QStringLiteral("/plugins/Calm.txt"), TestFiles::rec("mine"));
    TestFiles::writeFile(programs + QStringLiteral("/starter/plugins/Calm.txt"),
                         TestFiles::rec("new starter"));
    runOnce();
    QCOMPARE(TestFiles::readFile(library + QStringLiteral("/plugins/Calm.txt")),
             TestFiles::rec("mine"));
    RegQuery::removeKey(QStringLiteral("HKCU\\Software\\VB and VBA Program Settings\\") + name);
}

QTEST_MAIN(TestWindowsInstalledCopy)
#include "tst_windows_installedcopy.moc"
