// The user changes the library on the Programs page or the goals page at the moment another
// program writes the same file: the other program's write lands between the page's read and
// its replace, through the write path's hook. Nothing of either side is lost; where the user's
// change cannot be made to the other version, the file keeps that version and the user is told.
#include "OtherWriter.h"
#include "RecordingPrompt.h"
#include "TestFiles.h"
#include "core/AtomicWrite.h"
#include "core/FileFollower.h"
#include "core/Prompt.h"
#include "library/RecordFormat.h"
#include "ui/GoalSlot.h"
#include "ui/GoalsPage.h"
#include "ui/ImageButton.h"
#include "ui/ProgramsPage.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

using TestFiles::readFile;
using TestFiles::rec;
using TestFiles::writeFile;

namespace {

struct Page
{
    ProgramsPage page;
    explicit Page(const QString& folder) : page(LibraryFiles(folder))
    {
        page.show();
        page.LoadProgramList();
    }
    template <typename T> T* child(const char* name) const
    {
        T* w = page.findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QTableView* programs() const { return child<QTableView>("lvwDisplayFiles"); }
    QTableView* messages() const { return child<QTableView>("lvwDisplay"); }
    QLineEdit* editBox() const { return child<QLineEdit>("txtEditText"); }
    void click(const char* imageButton) const
    {
        auto* b = child<ImageButton>(imageButton);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    static void clickRow(QTableView* view, int row)
    {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void clickTick(QTableView* view, int row)
    {
        QStyleOptionViewItem opt;
        opt.initFrom(view->viewport());
        opt.rect = view->visualRect(view->model()->index(row, 0));
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QPoint at = view->style()
                              ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view)
                              .center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList shown(QTableView* view) const
    {
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex i = view->model()->index(row, 0);
            rows.append(i.data().toString() +
                        (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "+" : "-"));
        }
        return rows;
    }
};

} // namespace

class TestOtherWritersPage : public QObject
{
    Q_OBJECT
    RecordingPrompt m_prompt;
    std::optional<QTemporaryDir> m_dir;

    QString path(const QString& rel) const { return m_dir->filePath(rel); }

private slots:
    void init()
    {
        m_prompt.shown.clear();
        Prompt::set(&m_prompt);
        m_dir.emplace();
        writeFile(path("plugins/p.txt"), rec("a") + rec("b") + rec("c"));
        writeFile(path("plugins/q.txt"), {});
        writeFile(path("FileNames.txt"), rec("p") + rec("q"));
    }
    void cleanup()
    {
        AtomicWrite::beforeCompareForTests(nullptr);
        Prompt::set(nullptr);
        m_dir.reset();
    }

    // Another program appends a message (or ticks a program) just as the user makes a change:
    // the file ends with both, and the page shows it.
    void bothChangesAreKept_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("after");
        const QByteArray theirs = rec("a") + rec("b") + rec("c") + rec("d");
        QTest::newRow("tick a message")
            << 0 << QByteArray(rec("a") + rec("b", false) + rec("c") + rec("d"));
        QTest::newRow("add a message") << 1 << QByteArray(theirs + rec("new"));
        QTest::newRow("delete a message") << 2 << QByteArray(rec("a") + rec("c") + rec("d"));
        QTest::newRow("edit a message")
            << 3 << QByteArray(rec("a") + rec("edited") + rec("c") + rec("d"));
    }
    void bothChangesAreKept()
    {
        QFETCH(int, action);
        QFETCH(QByteArray, after);
        Page page(m_dir->path());
        Page::clickRow(page.messages(), 1);
        const OtherWriter writer([](const QString& file) {
            writeFile(file, rec("a") + rec("b") + rec("c") + rec("d"));
        });
        switch (action) {
        case 0:
            Page::clickTick(page.messages(), 1);
            break;
        case 1:
            page.editBox()->setText("new");
            page.click("picAddNew");
            break;
        case 2:
            page.click("picDeleteText");
            break;
        case 3:
            page.editBox()->setText("edited");
            page.click("picUpdate");
            break;
        }
        QTRY_COMPARE(readFile(path("plugins/p.txt")), after);
        QStringList rows;
        for (const Record& r : RecordFormat::parse(after))
            rows.append(r.text + (r.ticked ? "+" : "-"));
        QTRY_COMPARE(page.shown(page.messages()), rows);
        QVERIFY(m_prompt.shown.isEmpty());
    }

    // The other program writes again between the page's fresh read and its second write: the
    // change waits once more and lands on the file as it is then.
    void aFileChangedAgainIsWaitedForAgain()
    {
        Page page(m_dir->path());
        int writes = 0;
        AtomicWrite::beforeCompareForTests([&](const QString& file) {
            if (writes < 2)
                writeFile(file, readFile(file) + rec(QByteArray::number(++writes)));
        });
        Page::clickTick(page.messages(), 0);
        QTRY_COMPARE(readFile(path("plugins/p.txt")),
                     rec("a", false) + rec("b") + rec("c") + rec("1") + rec("2"));
        QCOMPARE(writes, 2);
        QVERIFY(m_prompt.shown.isEmpty());
    }

    // Another program ticks a program, the user unticks another: both ticks stay.
    void bothTicksAreKept()
    {
        writeFile(path("FileNames.txt"), rec("p", false) + rec("q"));
        Page page(m_dir->path());
        const OtherWriter writer([](const QString& file) { writeFile(file, rec("p") + rec("q")); });
        Page::clickTick(page.programs(), 1);
        QTRY_COMPARE(readFile(path("FileNames.txt")), rec("p") + rec("q", false));
        QTRY_COMPARE(page.shown(page.programs()), QStringList({"p+", "q-"}));
    }

    // The message the user edits was changed by the other program: the file keeps the other
    // version, the user is told once, and the typed text waits in the box for Edit or Add New.
    void aChangeThatNoLongerAppliesIsTold()
    {
        Page page(m_dir->path());
        Page::clickRow(page.messages(), 1);
        const QByteArray theirs = rec("a") + rec("B!") + rec("c");
        const OtherWriter writer([&](const QString& file) { writeFile(file, theirs); });
        page.editBox()->setText("mine");
        page.click("picUpdate");
        QTRY_COMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(readFile(path("plugins/p.txt")), theirs);
        QVERIFY2(m_prompt.shown[0].text.contains("the edit of \"b\""),
                 qPrintable(m_prompt.shown[0].text));
        QCOMPARE(page.shown(page.messages()), QStringList({"a+", "B!+", "c+"}));
        QCOMPARE(page.editBox()->text(), QStringLiteral("mine"));
    }

    // A program file deleted by another program is never brought back by a save.
    void aDeletedProgramIsNotBroughtBack()
    {
        Page page(m_dir->path());
        const OtherWriter writer([](const QString& file) { QFile::remove(file); });
        Page::clickTick(page.messages(), 0);
        QTRY_COMPARE(m_prompt.shown.size(), 1);
        QVERIFY2(m_prompt.shown[0].text.contains("deleted"), qPrintable(m_prompt.shown[0].text));
        QTest::qWait(2 * FileFollower::kQuietMs);
        QVERIFY(!QFile::exists(path("plugins/p.txt")));
    }

    // An editor truncates the file, writes half of it and pauses: the user's tick waits for the
    // rest, and the file ends whole with the tick.
    void aTwoStepRewriteIsWaitedFor()
    {
        Page page(m_dir->path());
        QFile editor(path("plugins/p.txt"));
        QVERIFY(editor.open(QIODevice::WriteOnly | QIODevice::Truncate));
        editor.write(rec("a") + "\"b\",#TR");
        editor.flush();
        Page::clickTick(page.messages(), 0);
        // However long the pause, the half file is never written back.
        QTest::qWait(3 * FileFollower::kQuietMs);
        QCOMPARE(readFile(path("plugins/p.txt")), rec("a") + "\"b\",#TR");
        editor.write("UE#\r\n" + rec("c") + rec("d"));
        editor.close();
        QTRY_COMPARE(readFile(path("plugins/p.txt")),
                     rec("a", false) + rec("b") + rec("c") + rec("d"));
        QVERIFY(m_prompt.shown.isEmpty());
    }

    // A goal saved while another program rewrote its file: the other text is not written over
    // unseen; the user's text stays in the box and the next Save stores it.
    void goalSaveAfterAnotherWrite()
    {
        writeFile(path("goal1.txt"), "before\r\n");
        GoalsPage goals(m_dir->path());
        goals.LoadGoalSlots();
        GoalSlot* slot = goals.picGoal1;
        slot->txtGoalDesc->setPlainText("mine");
        {
            const OtherWriter writer([](const QString& file) { writeFile(file, "theirs\r\n"); });
            slot->cmdSaveGoal_Click();
        }
        QCOMPARE(readFile(path("goal1.txt")), QByteArray("theirs\r\n"));
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(slot->txtGoalDesc->toPlainText(), QStringLiteral("mine"));
        slot->cmdSaveGoal_Click();
        QCOMPARE(readFile(path("goal1.txt")), QByteArray("mine\r\n"));
        QCOMPARE(m_prompt.shown.size(), 1);
    }
};

QTEST_MAIN(TestOtherWritersPage)
#include "tst_otherwriterspage.moc"
