#include "FollowedLibrary.h"
#include "RecordingPrompt.h"
#include "ThisSystem.h"
#include "core/Prompt.h"

#include <QCheckBox>
#include <QDir>
#include <QSignalSpy>
#include <cstdio>

// Files changed by other programs while the program runs: the Programs page and the goals page
// show what the files hold now, keep the user's choice and typing, and do not take the
// program's own writes for changes.
class TestFileFollowing : public QObject
{
    Q_OBJECT
    RecordingPrompt m_prompt;

private slots:
    void init()
    {
        m_prompt.shown.clear();
        Prompt::set(&m_prompt);
    }
    void cleanup() { Prompt::set(nullptr); }

    // Each file is rewritten twice, the second time in place: a file replaced by a rename is
    // followed again once it is back.
    void listsFollowTheirFiles_data()
    {
        QTest::addColumn<QString>("file");
        addHowColumn();
        QTest::addColumn<QByteArrayList>("contents");
        QTest::addColumn<QList<QList<bool>>>("programTicks");
        QTest::addColumn<QList<QStringList>>("messages");
        QTest::addColumn<QStringList>("chosenMessage");
        for (const auto& [way, how] : kWays) {
            QTest::addRow("a program file, %s", way)
                << QStringLiteral("plugins/Beta.txt") << how
                << QByteArrayList{rec("b0") + rec("b1") + rec("b2") + rec("b3"),
                                  rec("b3") + rec("b4", false)}
                << QList<QList<bool>>{{true, true}, {true, true}}
                << QList<QStringList>{{"b0", "b1", "b2", "b3"}, {"b3", "b4"}}
                // The chosen message is found again by its text; once it is gone, the one
                // in its place is chosen.
                << QStringList{"b2", "b4"};
            QTest::addRow("FileNames.txt, %s", way)
                << QStringLiteral("FileNames.txt") << how
                << QByteArrayList{rec("Alpha", false) + rec("Beta"),
                                  rec("Alpha") + rec("Beta", false)}
                << QList<QList<bool>>{{false, true}, {true, false}}
                << QList<QStringList>{{"b1", "b2", "b3"}, {"b1", "b2", "b3"}}
                << QStringList{"b2", "b2"};
        }
    }
    void listsFollowTheirFiles()
    {
        QFETCH(QString, file);
        QFETCH(How, how);
        QFETCH(QByteArrayList, contents);
        QFETCH(QList<QList<bool>>, programTicks);
        QFETCH(QList<QStringList>, messages);
        QFETCH(QStringList, chosenMessage);
        Library lib;
        for (int i = 0; i < contents.size(); ++i) {
            rewrite(lib.dir.filePath(file), contents[i], i == 0 ? how : How::InPlace);
            QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.messages()), messages[i], kFollowBound);
            QTRY_COMPARE_WITH_TIMEOUT(ListRows::ticks(lib.programs()), programTicks[i],
                                      kFollowBound);
            QCOMPARE(ListRows::texts(lib.programs()), QStringList({"Alpha", "Beta"}));
            QCOMPARE(Library::current(lib.programs()), QStringLiteral("Beta"));
            QTRY_COMPARE_WITH_TIMEOUT(Library::current(lib.messages()), chosenMessage[i],
                                      kFollowBound);
            // The box showed the chosen message as it was, so it shows the chosen one now.
            QCOMPARE(lib.editBox()->text(), chosenMessage[i]);
        }
        QVERIFY(m_prompt.shown.isEmpty());
    }

    // Programs that come or go: the chosen one stays chosen while it is there, wherever the
    // listing puts it; text typed into the edit box stays either way.
    void programListFollowsTheFolder_data()
    {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("added before the chosen one")
            << "plugins/Aardvark.txt" << QString() << QStringList{"Aardvark", "Alpha", "Beta"}
            << "Beta" << QStringList{"b1", "b2", "b3"};
        QTest::newRow("the chosen one removed")
            << QString() << "plugins/Beta.txt" << QStringList{"Alpha"} << "Alpha"
            << QStringList{"a1", "a2"};
    }
    void programListFollowsTheFolder()
    {
        QFETCH(QString, added);
        QFETCH(QString, removed);
        QFETCH(QStringList, programs);
        QFETCH(QString, chosen);
        QFETCH(QStringList, messages);
        Library lib;
        lib.editBox()->setText(QStringLiteral("typed, not added yet"));
        if (!added.isEmpty())
            TestFiles::writeFile(lib.dir.filePath(added), rec("new"));
        if (!removed.isEmpty())
            QVERIFY(QFile::remove(lib.dir.filePath(removed)));
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.programs()), programs, kFollowBound);
        QCOMPARE(Library::current(lib.programs()), chosen);
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.messages()), messages, kFollowBound);
        QCOMPARE(lib.editBox()->text(), QStringLiteral("typed, not added yet"));
    }

    // The program's own writes are no changes from elsewhere: a later change by another program
    // is told alone, and the page keeps its choice.
    void ownWritesAreNotFollowed()
    {
        Library lib;
        QSignalSpy told(lib.watch, &LibraryWatch::changed);
        lib.editBox()->setText(QStringLiteral("b2 edited"));
        auto* edit = lib.child<ImageButton>("picUpdate");
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QCOMPARE(TestFiles::readFile(lib.path("plugins/Beta.txt")),
                 rec("b1") + rec("b2 edited") + rec("b3"));
        // A tick writes FileNames.txt.
        QAbstractItemModel* programs = lib.programs()->model();
        programs->setData(programs->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(TestFiles::readFile(lib.path("FileNames.txt")), rec("Alpha", false) + rec("Beta"));

        rewrite(lib.path("plugins/Alpha.txt"), rec("a0"), How::InPlace);
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kFollowBound);
        for (const QList<QVariant>& change : told)
            QCOMPARE(change, QList<QVariant>({false, QStringList{"Alpha"}}));
        QCOMPARE(Library::current(lib.programs()), QStringLiteral("Beta"));
        QCOMPARE(Library::current(lib.messages()), QStringLiteral("b2 edited"));
        QCOMPARE(ListRows::ticks(lib.programs()), QList<bool>({false, true}));
    }

    void goalBoxFollowsItsFile_data()
    {
        addHowColumn();
        QTest::addColumn<bool>("unsavedEdit");
        for (const auto& [way, how] : kWays) {
            QTest::addRow("%s", way) << how << false;
            QTest::addRow("%s, an unsaved edit in the box", way) << how << true;
        }
    }
    void goalBoxFollowsItsFile()
    {
        QFETCH(How, how);
        QFETCH(bool, unsavedEdit);
        Goals goals;
        if (unsavedEdit)
            goals.type(1, QStringLiteral(" and more"));
        rewrite(goals.path(1), "new one\r\n", how);
        rewrite(goals.path(2), "new two\r\n", how);
        QTRY_COMPARE_WITH_TIMEOUT(goals.box(2), QStringLiteral("new two"), kFollowBound);
        if (unsavedEdit) {
            // Kept, and the user is told once why the file now differs.
            QTRY_COMPARE_WITH_TIMEOUT(m_prompt.shown.size(), 1, kFollowBound);
            QVERIFY(m_prompt.shown[0].text.contains(QDir::toNativeSeparators(goals.path(1))));
            QCOMPARE(m_prompt.shown[0].icon, Prompt::Icon::Information);
            QCOMPARE(goals.box(1), QStringLiteral("old one and more"));
            goals.save(1);
            QCOMPARE(TestFiles::readFile(goals.path(1)), QByteArray("old one and more\r\n"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(goals.box(1), QStringLiteral("new one"), kFollowBound);
            QVERIFY(m_prompt.shown.isEmpty());
        }
        // Followed again after a rename or a delete.
        rewrite(goals.path(2), "newer two\r\n", How::InPlace);
        QTRY_COMPARE_WITH_TIMEOUT(goals.box(2), QStringLiteral("newer two"), kFollowBound);
    }

    // Saving trims the text's spaces in the file only: read back, it would lose them in the box.
    void ownGoalSaveIsNotFollowed()
    {
        Goals goals;
        goals.slot(1)->txtGoalDesc->setPlainText(QStringLiteral("  keep  "));
        goals.save(1);
        QCOMPARE(TestFiles::readFile(goals.path(1)), QByteArray("keep\r\n"));
        rewrite(goals.path(2), "new two\r\n", How::InPlace);
        QTRY_COMPARE_WITH_TIMEOUT(goals.box(2), QStringLiteral("new two"), kFollowBound);
        QCOMPARE(goals.box(1), QStringLiteral("  keep  "));
        QVERIFY(m_prompt.shown.isEmpty());
    }

    // The plugins folder taken away while the program runs: the lists empty, the user is told
    // once where it should be, nothing is written, and the programs come back with it.
    void pluginsFolderGoesAndComesBack_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("outOfTheFolder");
        QTest::addColumn<bool>("typed"); // else the edit box shows the chosen message
        QTest::newRow("renamed") << false << false << true;
        QTest::newRow("moved out of the application folder") << false << true << true;
        QTest::newRow("deleted and made again") << true << false << true;
        QTest::newRow("renamed, nothing typed") << false << false << false;
    }
    void pluginsFolderGoesAndComesBack()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, outOfTheFolder);
        QFETCH(bool, typed);
        if (deleted && ThisSystem::underWine())
            QSKIP("Wine tells a watcher nothing of a watched folder deleted");
        Library lib;
        QTemporaryDir elsewhere;
        const QString plugins = lib.path("plugins");
        const QString parked =
            outOfTheFolder ? elsewhere.filePath(QStringLiteral("p")) : lib.path("plugins.old");
        const QByteArray selection = TestFiles::readFile(lib.path("FileNames.txt"));
        if (typed)
            lib.editBox()->setText(QStringLiteral("typed, not added yet"));
        QCOMPARE(lib.editBox()->text().isEmpty(), false);
        QSignalSpy told(lib.watch, &LibraryWatch::changed);

        if (deleted)
            QVERIFY(QDir(plugins).removeRecursively());
        else
            QCOMPARE(std::rename(qPrintable(plugins), qPrintable(parked)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.programs()), QStringList(), kFollowBound);
        QCOMPARE(ListRows::texts(lib.messages()), QStringList());
        // A message of a program no longer listed is not left in the box to be added nowhere.
        QCOMPARE(lib.editBox()->text(), typed ? QStringLiteral("typed, not added yet") : QString());
        QCOMPARE(m_prompt.shown.size(), 1);
        QVERIFY2(m_prompt.shown[0].text.contains(
                     QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(plugins))),
                 qPrintable(m_prompt.shown[0].text));
        // Another change while it is away is not told again.
        const int before = int(told.size());
        rewrite(lib.path("FileNames.txt"), selection, How::InPlace);
        QTRY_VERIFY_WITH_TIMEOUT(told.size() > before, kFollowBound);
        QCOMPARE(ListRows::texts(lib.programs()), QStringList());

        if (deleted)
            TestFiles::writeFiles(lib.dir.path(), kTwoPrograms.mid(0, 2));
        else
            QCOMPARE(std::rename(qPrintable(parked), qPrintable(plugins)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.programs()), QStringList({"Alpha", "Beta"}),
                                  kFollowBound);
        QCOMPARE(ListRows::ticks(lib.programs()), QList<bool>({true, true}));
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.messages()), QStringList({"a1", "a2"}),
                                  kFollowBound);
        QTRY_COMPARE_WITH_TIMEOUT(
            lib.editBox()->text(),
            typed ? QStringLiteral("typed, not added yet") : QStringLiteral("a1"), kFollowBound);
        QCOMPARE(TestFiles::readFile(lib.path("FileNames.txt")), selection);
        QCOMPARE(m_prompt.shown.size(), 1);
    }

    // Something that is no file in the selection list's place: told as at start, once, and
    // the ticks shown stay; nothing is written over it.
    void selectionListReplacedByAFolder()
    {
        Library lib;
        const QString selection = lib.path("FileNames.txt");
        QVERIFY(QFile::remove(selection));
        QVERIFY(QDir().mkdir(selection));
        QTRY_COMPARE_WITH_TIMEOUT(m_prompt.shown.size(), 1, kFollowBound);
        QVERIFY2(m_prompt.shown[0].text.startsWith(
                     QStringLiteral("The ticks of the programs could not be read: the file \"%1\"")
                         .arg(QDir::toNativeSeparators(selection))),
                 qPrintable(m_prompt.shown[0].text));
        QCOMPARE(ListRows::ticks(lib.programs()), QList<bool>({true, true}));

        // A program that comes meanwhile is listed unticked; nothing else changes.
        TestFiles::writeFile(lib.path("plugins/Gamma.txt"), rec("g1"));
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.programs()),
                                  QStringList({"Alpha", "Beta", "Gamma"}), kFollowBound);
        QCOMPARE(ListRows::ticks(lib.programs()), QList<bool>({true, true, false}));
        QCOMPARE(m_prompt.shown.size(), 1);
        QVERIFY(QFileInfo(selection).isDir());
        QCOMPARE(QFileInfo(selection).isFile(), false);
    }
};

QTEST_MAIN(TestFileFollowing)
#include "tst_filefollowing.moc"
