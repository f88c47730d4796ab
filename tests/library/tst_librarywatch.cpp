#include "TestFiles.h"
#include "library/LibraryFiles.h"
#include "library/LibraryWatch.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// The shape of the library changing under the program: the `plugins` folder going and coming
// back is a change of the program list, also when the folder holds no program.

namespace {

using TestFiles::rec;

// Bounds the wait for a change to be told; it comes well within a second.
constexpr int kToldBound = 10000;

enum class Away { Renamed, MovedOut, Deleted };

} // namespace

Q_DECLARE_METATYPE(Away)

class TestLibraryWatch : public QObject
{
    Q_OBJECT

private slots:
    void pluginsFolderGoesAndComesBack_data()
    {
        QTest::addColumn<Away>("away");
        QTest::addColumn<bool>("programs");
        QTest::newRow("renamed") << Away::Renamed << true;
        QTest::newRow("moved out of the folder") << Away::MovedOut << true;
        QTest::newRow("deleted and made again") << Away::Deleted << true;
        QTest::newRow("renamed, with no program in it") << Away::Renamed << false;
    }
    void pluginsFolderGoesAndComesBack()
    {
        QFETCH(Away, away);
        QFETCH(bool, programs);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const TestFiles::Files library{{QStringLiteral("plugins/Alpha.txt"), rec("a1")},
                                       {QStringLiteral("FileNames.txt"), rec("Alpha")}};
        TestFiles::writeFiles(dir.path(), library);
        const QString plugins = dir.filePath(QStringLiteral("plugins"));
        if (!programs)
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("plugins/Alpha.txt"))));
        const QString parked = away == Away::MovedOut ? elsewhere.filePath(QStringLiteral("p"))
                                                      : plugins + QStringLiteral(".away");
        LibraryWatch watch{LibraryFiles(dir.path())};
        QSignalSpy told(&watch, &LibraryWatch::changed);

        if (away == Away::Deleted)
            QVERIFY(QDir(plugins).removeRecursively());
        else
            QCOMPARE(std::rename(qPrintable(plugins), qPrintable(parked)), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kToldBound);
        QVERIFY(told.last()[0].toBool());
        told.clear();

        if (away == Away::Deleted) {
            QVERIFY(QDir().mkpath(plugins));
            if (programs)
                TestFiles::writeFiles(dir.path(), {library[0]});
        } else {
            QCOMPARE(std::rename(qPrintable(parked), qPrintable(plugins)), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kToldBound);
        QVERIFY(told.last()[0].toBool());

        // Followed again: a program made now is told.
        told.clear();
        TestFiles::writeFile(dir.filePath(QStringLiteral("plugins/Beta.txt")), rec("b1"));
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kToldBound);
        QVERIFY(told.last()[0].toBool());
    }
};

QTEST_MAIN(TestLibraryWatch)
#include "tst_librarywatch.moc"
