// The program itself, started twice on Windows: the second start hands over to the first, which
// comes out of the tray to the front, and ends.
#include "TestFiles.h"
#include "settings/win/RegQuery.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <windows.h>

namespace {

struct Found
{
    DWORD process;
    const wchar_t* title;
    HWND window = nullptr;
};

// The top-level window of `process` with the title `title`, visible or not.
HWND windowOf(qint64 process, const wchar_t* title)
{
    Found found{DWORD(process), title};
    ::EnumWindows(
        [](HWND hwnd, LPARAM into) -> BOOL {
            auto* f = reinterpret_cast<Found*>(into);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            wchar_t text[64] = {};
            ::GetWindowTextW(hwnd, text, 64);
            if (owner != f->process || std::wstring(text) != f->title)
                return TRUE;
            f->window = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

} // namespace

class TestSecondLaunch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondStartBringsTheFirstToTheFront();
    void exitSwitchEndsTheRunningCopy();

private:
    QTemporaryDir m_dir;
    QString m_exe;
    QString m_key;
    QProcess m_first;
};

void TestSecondLaunch::initTestCase()
{
    // A copy of the program under a name of its own, with a library beside it: its settings
    // and its guard are the suite's own, and no user's.
    const QString name =
        QStringLiteral("zentrivo-suite-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_key = QStringLiteral("HKCU\\Software\\VB and VBA Program Settings\\") + name;
    m_exe = m_dir.filePath(name + QStringLiteral(".exe"));
    QVERIFY(QFile::copy(QStringLiteral("Z:" ZENTRIVO_EXECUTABLE), m_exe));
    TestFiles::writeFiles(m_dir.path(), {{"plugins/Calm.txt", TestFiles::rec("breathe")},
                                         {"FileNames.txt", TestFiles::rec("Calm")}});
}

void TestSecondLaunch::cleanupTestCase()
{
    if (m_first.state() != QProcess::NotRunning) {
        m_first.kill();
        m_first.waitForFinished(10000);
    }
    RegQuery::removeKey(m_key);
}

void TestSecondLaunch::secondStartBringsTheFirstToTheFront()
{
    // A first start shows the messages from the tray.
    m_first.start(m_exe, {});
    QVERIFY(m_first.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(windowOf(m_first.processId(), L"QTrayIconMessageWindow"), 60000);

    // The user works in another program.
    QWidget work;
    work.setWindowTitle(QStringLiteral("work"));
    work.resize(300, 200);
    work.show();
    work.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&work));
    QTRY_COMPARE(::GetForegroundWindow(), reinterpret_cast<HWND>(work.winId()));

    QProcess second;
    second.start(m_exe, {});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // The first's main window, shown, is the one the user works in now.
    const auto foreground = [] {
        const HWND hwnd = ::GetForegroundWindow();
        wchar_t text[64] = {};
        ::GetWindowTextW(hwnd, text, 64);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hwnd, &owner);
        return QStringLiteral("\"%1\" of process %2%3")
            .arg(QString::fromWCharArray(text))
            .arg(owner)
            .arg(::IsWindowVisible(hwnd) ? "" : ", hidden");
    };
    const QString expected =
        QStringLiteral("\"Zentrivo v1.0\" of process %1").arg(m_first.processId());
    QTRY_COMPARE_WITH_TIMEOUT(foreground(), expected, 20000);
    QCOMPARE(m_first.state(), QProcess::Running);
}

// What the installer and the uninstaller run before they touch the program's files: the running
// copy ends as a log-off ends it, and the asking start returns once it is gone, having started
// nothing itself.
void TestSecondLaunch::exitSwitchEndsTheRunningCopy()
{
    QVERIFY(m_first.state() == QProcess::Running);
    QProcess exit;
    exit.start(m_exe, {QStringLiteral("/EXIT")});
    QVERIFY(exit.waitForFinished(60000));
    QCOMPARE(exit.exitStatus(), QProcess::NormalExit);
    QCOMPARE(exit.exitCode(), 0);
    // It ended by itself, by the program's own end, not killed.
    QVERIFY(m_first.waitForFinished(10000));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 0);

    // With no copy running it returns at once, and starts none.
    QProcess again;
    again.start(m_exe, {QStringLiteral("/EXIT")});
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(!windowOf(again.processId(), L"QTrayIconMessageWindow"));
}

QTEST_MAIN(TestSecondLaunch)
#include "tst_windows_secondlaunch.moc"
