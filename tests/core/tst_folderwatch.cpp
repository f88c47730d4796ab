#include "RenameOver.h"
#include "TestFiles.h"
#include "ThisSystem.h"
#include "core/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// What the system tells of a watched folder: which entry changed, whatever way it changed, and
// that the folder itself went.

namespace {

// Bounds the wait for the system's word; it comes well within a second.
constexpr int kToldBound = 10000;

enum class Change {
    Made,
    Removed,
    RenamedIn,
    RenamedAway,
    Appended,
    AppendedStillOpen,
    Attributes
};

} // namespace

Q_DECLARE_METATYPE(Change)

namespace {

// A folder `watched` with the file "a.txt" in it, and a folder beside it to move things from and
// to, watched through the system's own FolderWatch.
struct Watched
{
    QTemporaryDir dir;
    std::unique_ptr<FolderWatch> watch{FolderWatch::create()};
    QSignalSpy entries{watch.get(), &FolderWatch::entriesChanged};
    QSignalSpy gone{watch.get(), &FolderWatch::folderGone};

    explicit Watched(bool withEntry = true)
    {
        QDir(dir.path()).mkpath(QStringLiteral("watched"));
        QDir(dir.path()).mkpath(QStringLiteral("beside"));
        if (withEntry)
            TestFiles::writeFile(path("watched/a.txt"), "\"one\",#TRUE#\r\n");
    }
    QString path(const char* rel) const { return dir.filePath(QString::fromLatin1(rel)); }
    QString folder() const { return path("watched"); }
    // Whether the watch named `name` in the folder, or told that any entry may have changed.
    bool told(const QString& name) const
    {
        for (const QList<QVariant>& change : entries) {
            if (change[0].toString() == folder() &&
                (change[1].toStringList().contains(name) || change[2].toBool()))
                return true;
        }
        return false;
    }
};

} // namespace

class TestFolderWatch : public QObject
{
    Q_OBJECT

private slots:
    void anEntryIsToldByName_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("made") << Change::Made;
        QTest::newRow("removed") << Change::Removed;
        QTest::newRow("renamed in") << Change::RenamedIn;
        QTest::newRow("renamed away") << Change::RenamedAway;
        QTest::newRow("appended to") << Change::Appended;
        // A writer that keeps the file open (a log, an editor that writes in place): the
        // system says only that it was modified.
        QTest::newRow("appended to and still open") << Change::AppendedStillOpen;
        QTest::newRow("attributes changed") << Change::Attributes;
    }
    void anEntryIsToldByName()
    {
        QFETCH(Change, change);
        Watched w(change != Change::Made && change != Change::RenamedIn);
        const QString a = w.path("watched/a.txt");
        QVERIFY(w.watch->watch(w.folder(), {QStringLiteral("a.txt")}).ok());
        QVERIFY(w.watch->isWatching(w.folder()));
        QFile writer(a);
        switch (change) {
        case Change::Made:
            TestFiles::writeFile(a, "\"new\",#TRUE#\r\n");
            break;
        case Change::Removed:
            QVERIFY(QFile::remove(a));
            break;
        case Change::RenamedIn:
            TestFiles::writeFile(w.path("beside/a.txt"), "\"new\",#TRUE#\r\n");
            QCOMPARE(renameOver(w.path("beside/a.txt"), a), 0);
            break;
        case Change::RenamedAway:
            QCOMPARE(renameOver(a, w.path("beside/a.txt")), 0);
            break;
        case Change::Appended:
        case Change::AppendedStillOpen:
            QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Append));
            QCOMPARE(writer.write("\"two\",#TRUE#\r\n"), qint64(14));
            QVERIFY(writer.flush());
            if (change == Change::Appended)
                writer.close();
            break;
        case Change::Attributes:
            QVERIFY(QFile::setPermissions(a, QFile::ReadOwner));
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.told(QStringLiteral("a.txt")), kToldBound);
        writer.close();
        QVERIFY(w.gone.isEmpty());
    }

    // Events come faster than they are read: the system drops them and the watch says that any
    // entry may have changed.
    void tooManyChangesAtOnceTellEveryEntry()
    {
        Watched w;
        QVERIFY(w.watch->watch(w.folder(), {QStringLiteral("a.txt")}).ok());
        QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
        const int queued = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 0;
        // Each file made and closed is two events, under names of their own.
        for (int i = 0; i <= std::max(queued, 100) / 2 + 100; ++i) {
            QFile made(w.path("watched/") + QString::number(i));
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.entries.isEmpty() && w.entries.last()[2].toBool(), kToldBound);
    }

    void theFolderGoing_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("deleted") << false;
        QTest::newRow("moved away") << true;
    }
    void theFolderGoing()
    {
        QFETCH(bool, moved);
        Watched w;
        QVERIFY(w.watch->watch(w.folder(), {}).ok());
        // Its parent is watched too, as a follower does: some systems tell a folder moved away
        // only to its parent.
        QVERIFY(w.watch->watch(w.dir.path(), {}).ok());
        if (moved)
            QCOMPARE(renameOver(w.folder(), w.path("beside/watched")), 0);
        else if (ThisSystem::underWine())
            QSKIP("Wine tells a watcher nothing of a watched folder deleted");
        else
            QVERIFY(QDir(w.folder()).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(w.gone.size(), 1, kToldBound);
        QCOMPARE(w.gone[0][0].toString(), w.folder());
        // What happens where it went is none of the folder's business.
        QVERIFY(!w.watch->isWatching(w.folder()));

        // Back again, it is watched again.
        QVERIFY(QDir().mkpath(w.folder()));
        QVERIFY(w.watch->watch(w.folder(), {}).ok());
        w.entries.clear();
        TestFiles::writeFile(w.path("watched/b.txt"), "\"new\",#TRUE#\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(w.told(QStringLiteral("b.txt")), kToldBound);
    }

    void aFolderThatIsNotThereIsNotWatched()
    {
        Watched w;
        const Outcome watched = w.watch->watch(w.path("missing"), {});
        QVERIFY(!watched.ok());
        QVERIFY(!watched.why().isEmpty());
        QVERIFY(!w.watch->isWatching(w.path("missing")));
    }
};

QTEST_MAIN(TestFolderWatch)
#include "tst_folderwatch.moc"
