#include "FollowedLibrary.h"
#include "NoWatchesLeft.h"
#include "RecordingPrompt.h"
#include "WatchLimit.h"
#include "core/Prompt.h"

#include <sys/stat.h>
#include <unistd.h>

// What following the library meets on Linux only: inotify lends few watches, or none, and a
// FIFO can take a file's place.
class TestLinuxFollowing : public QObject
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

    // A FIFO in the selection list's place is no file: told once, the ticks shown stay, and
    // nothing opens it (that would wait for a writer) or is written over it.
    void selectionListReplacedByAFifo()
    {
        Library lib;
        const QString selection = lib.path("FileNames.txt");
        QVERIFY(QFile::remove(selection));
        ::alarm(20);
        QCOMPARE(::mkfifo(QFile::encodeName(selection).constData(), 0600), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_prompt.shown.size(), 1, kFollowBound);
        QVERIFY2(m_prompt.shown[0].text.startsWith(
                     QStringLiteral("The ticks of the programs could not be read: the file \"%1\"")
                         .arg(QDir::toNativeSeparators(selection))),
                 qPrintable(m_prompt.shown[0].text));
        QCOMPARE(ListRows::ticks(lib.programs()), QList<bool>({true, true}));
        Library::clickRow(lib.programs(), 0);
        ::alarm(0);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(selection).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(m_prompt.shown.size(), 1);
    }

    // The system has no watch to give: each page says once that changes made elsewhere show
    // late, keeps asking, and once it has the watch shows what changed meanwhile.
    void noWatchToBeHad_data()
    {
        QTest::addColumn<bool>("goalsPage");
        QTest::newRow("Programs page") << false;
        QTest::newRow("goals page") << true;
    }
    void noWatchToBeHad()
    {
        QFETCH(bool, goalsPage);
        Library lib(Library::Open::Later);
        Goals goals(Library::Open::Later);
        const QString folder = goalsPage ? goals.dir.path() : lib.dir.path();
        NoWatchesLeft none(folder);
        QVERIFY(none.active());
        if (goalsPage)
            goals.open();
        else
            lib.open();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompt.shown.size(), 1, kFollowBound);
        QVERIFY2(
            m_prompt.shown[0].text.startsWith(QStringLiteral("Zentrivo cannot watch the folder")),
            qPrintable(m_prompt.shown[0].text));
        QCOMPARE(m_prompt.shown[0].icon, Prompt::Icon::Information);

        if (goalsPage) {
            rewrite(goals.path(2), "new two\r\n", How::InPlace);
        } else {
            // Unseen, another program adds a message to the program shown, and a moment (or
            // an hour) later the user unticks one of those shown: the file keeps both.
            QFile beta(lib.path("plugins/Beta.txt"));
            QVERIFY(beta.open(QIODevice::Append));
            beta.write(rec("b4"));
            beta.close();
            QAbstractItemModel* messages = lib.messages()->model();
            QVERIFY(messages->setData(messages->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
            QTRY_COMPARE(TestFiles::readFile(lib.path("plugins/Beta.txt")),
                         rec("b1", false) + rec("b2") + rec("b3") + rec("b4"));
            rewrite(lib.path("FileNames.txt"), rec("Alpha", false) + rec("Beta"), How::InPlace);
        }
        none.release();
        if (goalsPage)
            QTRY_COMPARE_WITH_TIMEOUT(goals.box(2), QStringLiteral("new two"), kFollowBound);
        else
            QTRY_COMPARE_WITH_TIMEOUT(ListRows::ticks(lib.programs()), QList<bool>({false, true}),
                                      kFollowBound);
        QCOMPARE(m_prompt.shown.size(), 1);
    }

    // 2,000 programs on a system that lends a user 10 watches (as root; as another user, with
    // the watches the system lends): the page still follows the whole library, with a watch
    // for each of its two folders.
    void manyProgramsWithFewWatches()
    {
        constexpr int kPrograms = 2000;
        TestFiles::Files files;
        QByteArray selection;
        for (int i = 0; i < kPrograms; ++i) {
            const QByteArray name = "Program " + QByteArray::number(i).rightJustified(4, '0');
            files.append({QStringLiteral("plugins/%1.txt").arg(QLatin1String(name)), rec("m1")});
            selection += rec(name, i % 2 == 0);
        }
        files.append({QStringLiteral("FileNames.txt"), selection});
        Library lib(Library::Open::Later, files);
        const WatchLimit limit(10);
        QCOMPARE(limit.active(), ::geteuid() == 0);
        const int heldBefore = heldWatches();
        lib.open();
        QCOMPARE(heldWatches() - heldBefore, 2);
        QVERIFY(m_prompt.shown.isEmpty());

        // Another program ticks Program 0003, saving by a rename as editors do.
        QByteArray ticked = selection;
        ticked.replace(rec("Program 0003", false), rec("Program 0003"));
        rewrite(lib.path("FileNames.txt"), ticked, How::ByRename);
        QTRY_VERIFY_WITH_TIMEOUT(ListRows::ticks(lib.programs()).value(3), kFollowBound);

        // The program shown gains a message at the end of its file.
        Library::clickRow(lib.programs(), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.messages()), QStringList{"m1"}, kFollowBound);
        QFile program(lib.path("plugins/Program 1500.txt"));
        QVERIFY(program.open(QIODevice::Append));
        QCOMPARE(program.write(rec("m2")), rec("m2").size());
        program.close();
        QTRY_COMPARE_WITH_TIMEOUT(ListRows::texts(lib.messages()), QStringList({"m1", "m2"}),
                                  kFollowBound);
        QVERIFY(m_prompt.shown.isEmpty());
    }
};

QTEST_MAIN(TestLinuxFollowing)
#include "tst_linuxfollowing.moc"
