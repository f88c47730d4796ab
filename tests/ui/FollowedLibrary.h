#pragma once

#include "ListRows.h"
#include "RenameOver.h"
#include "TestFiles.h"
#include "library/LibraryFiles.h"
#include "library/LibraryWatch.h"
#include "ui/GoalSlot.h"
#include "ui/GoalsPage.h"
#include "ui/ImageButton.h"
#include "ui/ProgramsFollower.h"
#include "ui/ProgramsPage.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A library and a goals folder open on their pages, following their files as the program does,
// and the ways other programs change those files.

namespace {

using TestFiles::rec;

// Bounds the wait for the pages to follow a change; they follow well within a second.
constexpr int kFollowBound = 10000;

enum class How { InPlace, ByRename, DeleteAndMake };

} // namespace

Q_DECLARE_METATYPE(How)

namespace {

// How other programs put new content into a file: a plain rewrite, an editor that saves to a
// new file and renames it over the old one, a synced folder that deletes and makes it again.
inline void rewrite(const QString& path, const QByteArray& bytes, How how)
{
    const QString target = how == How::ByRename ? path + QStringLiteral(".saving~") : path;
    if (how == How::DeleteAndMake)
        QVERIFY(QFile::remove(path));
    TestFiles::writeFile(target, bytes);
    if (how == How::ByRename)
        QCOMPARE(renameOver(target, path), 0);
}

inline void addHowColumn()
{
    QTest::addColumn<How>("how");
}

const QList<std::pair<const char*, How>> kWays{{"in place", How::InPlace},
                                               {"by rename", How::ByRename},
                                               {"deleted and made again", How::DeleteAndMake}};

const TestFiles::Files kTwoPrograms{
    {QStringLiteral("plugins/Alpha.txt"), rec("a1") + rec("a2")},
    {QStringLiteral("plugins/Beta.txt"), rec("b1") + rec("b2") + rec("b3")},
    {QStringLiteral("FileNames.txt"), rec("Alpha") + rec("Beta")}};

// An application folder with two programs, both ticked; the page shows it and follows it as
// the program does, with Beta's second message chosen.
struct Library
{
    enum class Open { Now, Later };

    QTemporaryDir dir;
    std::unique_ptr<ProgramsPage> page;
    LibraryWatch* watch = nullptr;

    explicit Library(Open when = Open::Now, const TestFiles::Files& files = kTwoPrograms)
    {
        TestFiles::writeFiles(dir.path(), files);
        if (when == Open::Now)
            open();
    }
    void open()
    {
        page = std::make_unique<ProgramsPage>(LibraryFiles(dir.path()));
        page->show();
        page->LoadProgramList();
        watch = new LibraryWatch(LibraryFiles(dir.path()));
        new ProgramsFollower(*page, watch);
        if (ListRows::texts(programs()).size() < 2)
            return;
        clickRow(programs(), 1);
        clickRow(messages(), 1);
    }
    QString path(const char* rel) const { return dir.filePath(QString::fromLatin1(rel)); }
    template <typename T> T* child(const char* name) const
    {
        T* w = page->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QTableView* programs() const { return child<QTableView>("lvwDisplayFiles"); }
    QTableView* messages() const { return child<QTableView>("lvwDisplay"); }
    QLineEdit* editBox() const { return child<QLineEdit>("txtEditText"); }
    static void clickRow(QTableView* view, int row)
    {
        view->scrollTo(view->model()->index(row, 0));
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    static QString current(QTableView* view)
    {
        const QModelIndex i = view->currentIndex();
        return i.isValid() ? i.data().toString() : QStringLiteral("<none>");
    }
};

struct Goals
{
    QTemporaryDir dir;
    GoalsPage page{dir.path()};

    explicit Goals(Library::Open when = Library::Open::Now)
    {
        TestFiles::writeFile(path(1), "old one\r\n");
        TestFiles::writeFile(path(2), "old two\r\n");
        if (when == Library::Open::Now)
            open();
    }
    void open()
    {
        page.show();
        page.LoadGoalSlots();
    }
    QString path(int slot) const { return dir.filePath(QStringLiteral("goal%1.txt").arg(slot)); }
    GoalSlot* slot(int n) const { return n == 1 ? page.picGoal1 : page.picGoal2; }
    QString box(int n) const { return slot(n)->txtGoalDesc->toPlainText(); }
    void type(int n, const QString& text) const
    {
        slot(n)->Check->setChecked(true);
        slot(n)->txtGoalDesc->moveCursor(QTextCursor::End);
        QTest::keyClicks(slot(n)->txtGoalDesc, text);
    }
    void save(int n) const
    {
        ImageButton* b = slot(n)->picSave;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
};

} // namespace
