// Log-off and shut-down as Windows asks them: each top-level window is asked whether the
// session may end (WM_QUERYENDSESSION). The program is told once per log-off, whatever number
// of windows it has, saves, and never keeps the user from logging off.
#include "TestFiles.h"
#include "WhenOpen.h"
#include "app/SessionEnd.h"
#include "core/ProgramEnd.h"
#include "core/Prompt.h"
#include "library/LibraryFiles.h"
#include "ui/ProgramsPage.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <windows.h>

class TestSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void init() { ProgramEnd::reset(); }
    void cleanup() { ProgramEnd::reset(); }
    void toldOncePerLogOffAndNeverHoldsItUp();
    void logOffWhileABoxWaits();
    void writeUnderWayIsOnDiskBeforeTheSessionEnds();
};

void TestSessionEnd::toldOncePerLogOffAndNeverHoldsItUp()
{
    SessionEnd* end = SessionEnd::create(this);
    QSignalSpy told(end, &SessionEnd::endRequested);
    // The main window (even hidden in the tray) and the display window.
    QWidget main;
    QWidget display;
    const HWND windows[] = {reinterpret_cast<HWND>(main.winId()),
                            reinterpret_cast<HWND>(display.winId())};
    for (const HWND hwnd : windows)
        QVERIFY2(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0,
                 "the program held up the log-off");
    QCOMPARE(told.size(), 1);

    // Another program refused, so the session goes on; the next shut-down asks again.
    ::SendMessageW(windows[0], WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    for (const HWND hwnd : windows)
        QVERIFY2(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0) != 0,
                 "the program held up the shut-down");
    QCOMPARE(told.size(), 2);
    ::SendMessageW(windows[0], WM_ENDSESSION, FALSE, 0);
}

// A box waiting for the user when the log-off comes: it closes at once, answered as declined,
// and the log-off goes on.
void TestSessionEnd::logOffWhileABoxWaits()
{
    // As the program wires it.
    SessionEnd* end = SessionEnd::create(this);
    connect(end, &SessionEnd::endRequested, this, [] { ProgramEnd::begin(); });
    LRESULT answered = 0;
    whenOpen<QMessageBox>([&answered](QMessageBox* box) {
        answered = ::SendMessageW(reinterpret_cast<HWND>(box->winId()), WM_QUERYENDSESSION, 0,
                                  ENDSESSION_LOGOFF);
    });
    bool stuck = false;
    const Prompt::Answer answer = askWithWatchdog<QMessageBox>(stuck, [] {
        return Prompt::current().ask(QStringLiteral("Do You Wish To Update The Software ?"),
                                     Prompt::Icon::Exclamation, Prompt::Buttons::YesNo);
    });
    QVERIFY2(!stuck, "the box stayed open through the log-off");
    QVERIFY2(answered != 0, "the program held up the log-off");
    QCOMPARE(answer, Prompt::Answer::No);
    QVERIFY(ProgramEnd::begun());
}

// Windows may end the program as soon as it has answered WM_ENDSESSION: a program file still
// being written in the background is whole on the disk by then.
void TestSessionEnd::writeUnderWayIsOnDiskBeforeTheSessionEnds()
{
    QTemporaryDir dir;
    QByteArray file = TestFiles::rec("first");
    while (file.size() < 16 * ProgramsPage::kReadInBackground)
        file += TestFiles::rec("Every day, in every way, I am getting better and better");
    TestFiles::writeFiles(dir.path(), {{"plugins/A.txt", file}});
    ProgramsPage page{LibraryFiles(dir.path())};
    page.show();
    page.LoadProgramList();
    page.finishFileWork();
    auto* messages = page.findChild<QTableView*>(QStringLiteral("lvwDisplay"));
    QVERIFY(messages);
    QVERIFY(messages->model()->rowCount() > 1);

    // The user unticks the first message, and logs off at once.
    QVERIFY(messages->model()->setData(messages->model()->index(0, 0), Qt::Unchecked,
                                       Qt::CheckStateRole));
    const HWND hwnd = reinterpret_cast<HWND>(page.winId());
    QVERIFY(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0);
    ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // From here on Windows may end the process: what is on the disk now is what stays.
    file.replace(0, TestFiles::rec("first").size(), TestFiles::rec("first", false));
    QVERIFY(TestFiles::readFile(dir.filePath(QStringLiteral("plugins/A.txt"))) == file);
}

QTEST_MAIN(TestSessionEnd)
#include "tst_windows_sessionend.moc"
