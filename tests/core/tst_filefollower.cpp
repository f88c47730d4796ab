#include "TestFiles.h"
#include "core/FileFollower.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Files followed through their folders: a change to one of many files is told by its name,
// however the file was changed.

namespace {

// Bounds the wait for a change to be told; it comes well within a second.
constexpr int kToldBound = 10000;

} // namespace

class TestFileFollower : public QObject
{
    Q_OBJECT

private slots:
    void theChangedFileIsTold_data()
    {
        QTest::addColumn<bool>("keptOpen");
        QTest::newRow("written in place") << false;
        // The writer still holds it: nothing but the system's word that it was modified.
        QTest::newRow("written in place, still open") << true;
    }
    void theChangedFileIsTold()
    {
        QFETCH(bool, keptOpen);
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 50; ++i) {
            files.append(dir.filePath(QStringLiteral("plugins/%1.txt").arg(i)));
            TestFiles::writeFile(files.last(), "\"one\",#TRUE#\r\n");
        }
        FileFollower follower;
        QSignalSpy told(&follower, &FileFollower::changed);
        follower.follow(files);

        QFile writer(files[7]);
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Append));
        QCOMPARE(writer.write("\"two\",#TRUE#\r\n"), qint64(14));
        QVERIFY(writer.flush());
        if (!keptOpen)
            writer.close();
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, kToldBound);
        QCOMPARE(told[0][0].toStringList(), QStringList{files[7]});
        QCOMPARE(told[0][1].toBool(), false);
    }
};

QTEST_MAIN(TestFileFollower)
#include "tst_filefollower.moc"
