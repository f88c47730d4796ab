#include "ListRows.h"
#include "RecordingPrompt.h"
#include "TestFiles.h"
#include "UnreadableFile.h"
#include "library/LibraryFiles.h"
#include "ui/GoalSlot.h"
#include "ui/GoalsPage.h"
#include "ui/ProgramsPage.h"

#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFiles;
using ListRows::ticks;

namespace {
const QByteArray kCalm = rec("Breathe in") + rec("Breathe out", false) + rec("Let it be");
} // namespace

// Library files the pages meet that are not as the pages write them: one that cannot be read
// (another program holds it), one with a UTF-8 byte-order mark, a name the list cannot hold.
// The user is told which file, and no write replaces what could not be read.
class TestUnreadableFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Prompt::set(&m_prompt); }
    void init() { m_prompt.shown.clear(); }
    void unreadableSelectionList();
    void goalFileThatCannotBeReadIsKept();
    void utf8SelectionListKeepsTheFirstTick();
    void nameTheListCannotHoldIsToldOnTick();

private:
    RecordingPrompt m_prompt;
};

// The ticks that could not be read are never overwritten: not by the start-up rewrite, not by
// a tick. The user is told once, in words that say it could not be read.
void TestUnreadableFiles::unreadableSelectionList()
{
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"plugins/Calm.txt", kCalm}, {"plugins/Focus.txt", rec("One")}});
    const QString list = dir.filePath("FileNames.txt");
    const UnreadableFile unreadable(list);
    QVERIFY(unreadable.made());
    ProgramsPage page{LibraryFiles(dir.path())};
    page.LoadProgramList();
    auto* programs = page.findChild<QTableView*>("lvwDisplayFiles");
    programs->model()->setData(programs->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    page.LoadProgramList(); // as after a delete
    QCOMPARE(m_prompt.shown.size(), 2);
    QVERIFY2(m_prompt.shown[0].text.startsWith("The ticks of the programs could not be read: the "
                                               "file \"" +
                                               QDir::toNativeSeparators(list) +
                                               "\" cannot be read"),
             qPrintable(m_prompt.shown[0].text));
    QVERIFY(m_prompt.shown[1].text.startsWith("The change was not saved"));
    QCOMPARE(ticks(programs), (QList<bool>{false, false}));
    QVERIFY(unreadable.untouched());
}

void TestUnreadableFiles::goalFileThatCannotBeReadIsKept()
{
    QTemporaryDir dir;
    const UnreadableFile unreadable(dir.filePath("goal1.txt"));
    QVERIFY(unreadable.made());
    GoalsPage page(dir.path());
    page.LoadGoalSlots();
    page.findChild<QPlainTextEdit*>("txtGoalDesc1")->setPlainText("Walk");
    page.picGoal1->cmdSaveGoal_Click();
    QVERIFY(!m_prompt.shown.isEmpty());
    QVERIFY2(m_prompt.shown.last().text.contains("cannot be read ("),
             qPrintable(m_prompt.shown.last().text));
    QVERIFY(unreadable.untouched());
}

// A UTF-8 byte-order mark before the first record once unticked the first program.
void TestUnreadableFiles::utf8SelectionListKeepsTheFirstTick()
{
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"plugins/Calm.txt", kCalm},
                            {"plugins/Focus.txt", rec("One")},
                            {"FileNames.txt", "\xEF\xBB\xBF" + rec("Calm") + rec("Focus", false)}});
    ProgramsPage page{LibraryFiles(dir.path())};
    page.LoadProgramList();
    QCOMPARE(ticks(page.findChild<QTableView*>("lvwDisplayFiles")), (QList<bool>{true, false}));
    QCOMPARE(readFile(dir.filePath("FileNames.txt")), rec("Calm") + rec("Focus", false));
    QVERIFY(m_prompt.shown.isEmpty());
}

// One file name Windows-1252 cannot hold once made the whole list unwritable: a box at every
// start and every tick of every program refused.
void TestUnreadableFiles::nameTheListCannotHoldIsToldOnTick()
{
    QTemporaryDir dir;
    const QString omega = QString::fromUtf8("\xCE\xA9mega");
    writeFiles(dir.path(), {{"plugins/Calm.txt", kCalm},
                            {"plugins/" + omega + ".txt", rec("Ohm")},
                            {"FileNames.txt", rec("Calm", false)}});
    ProgramsPage page{LibraryFiles(dir.path())};
    page.LoadProgramList();
    QVERIFY(m_prompt.shown.isEmpty());
    auto* programs = page.findChild<QTableView*>("lvwDisplayFiles");
    programs->model()->setData(programs->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(readFile(dir.filePath("FileNames.txt")), rec("Calm"));
    QVERIFY(m_prompt.shown.isEmpty());
    programs->model()->setData(programs->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(m_prompt.shown.size(), 1);
    QVERIFY(m_prompt.shown[0].text.startsWith("The tick of the program \"" + omega +
                                              "\" cannot be kept: its name holds the character " +
                                              QString(omega.at(0))));
    QCOMPARE(ticks(programs), (QList<bool>{true, false}));
    QCOMPARE(readFile(dir.filePath("FileNames.txt")), rec("Calm"));
    // The other program's ticks go on as ever.
    programs->model()->setData(programs->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(readFile(dir.filePath("FileNames.txt")), rec("Calm", false));
    QCOMPARE(m_prompt.shown.size(), 1);
}

QTEST_MAIN(TestUnreadableFiles)
#include "tst_unreadablefiles.moc"
