// How many watches the program takes from the system to follow a library of 2,000 programs, as
// the Programs page and the goals page follow it, and how long beginning to follow takes. The
// system lends each user a limited number of watches (on Linux fs.inotify.max_user_watches),
// shared with every other program the user runs. Prints its figures; it is not a test.
#include "core/Prompt.h"
#include "library/LibraryFiles.h"
#include "library/LibraryWatch.h"
#include "ui/GoalsPage.h"
#include "ui/ProgramsFollower.h"
#include "ui/ProgramsPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

class SilentPrompt : public Prompt
{
public:
    Answer ask(const QString&, Icon, Buttons) override { return Answer::Ok; }
};

struct Watches
{
    int watches = 0;
    int instances = 0;
};

// The watches this process holds: one "inotify wd:" line per watch in the description of each
// inotify descriptor.
Watches heldWatches()
{
    Watches held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // An inotify descriptor leads to an anonymous inode, which is no path: read the link.
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0 || QByteArray(target, int(n)) != "anon_inode:inotify")
            continue;
        ++held.instances;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            held.watches += line.startsWith("inotify wd:") ? 1 : 0;
    }
    return held;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentPrompt prompt;
    Prompt::set(&prompt);

    constexpr int kPrograms = 2000;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("plugins"));
    QByteArray selection;
    for (int i = 0; i < kPrograms; ++i) {
        const QByteArray name = "Program " + QByteArray::number(i);
        if (!writeFile(dir.filePath(QStringLiteral("plugins/%1.txt").arg(QLatin1String(name))),
                       "\"Steady and calm\",#TRUE#\r\n"))
            return 1;
        selection += '"' + name + "\"," + (i % 2 ? "#TRUE#\r\n" : "#FALSE#\r\n");
    }
    if (!writeFile(dir.filePath(QStringLiteral("FileNames.txt")), selection) ||
        !writeFile(dir.filePath(QStringLiteral("goal1.txt")), "First\r\n") ||
        !writeFile(dir.filePath(QStringLiteral("goal2.txt")), "Second\r\n"))
        return 1;

    const Watches before = heldWatches();
    ProgramsPage programs{LibraryFiles(dir.path())};
    programs.LoadProgramList();
    QElapsedTimer t;
    t.start();
    new ProgramsFollower(programs, new LibraryWatch(LibraryFiles(dir.path())));
    const double libraryMs = double(t.nsecsElapsed()) / 1e6;
    const Watches library = heldWatches();
    GoalsPage goals{dir.path()};
    goals.LoadGoalSlots();
    QApplication::processEvents();
    const Watches all = heldWatches();

    std::printf("library of %d programs, FileNames.txt and two goal files\n", kPrograms);
    std::printf("%-44s %6d watches in %d inotify instances\n", "before following", before.watches,
                before.instances);
    std::printf("%-44s %6d watches  (began in %.1f ms)\n", "Programs page following the library",
                library.watches - before.watches, libraryMs);
    std::printf("%-44s %6d watches\n", "goals page following its files",
                all.watches - library.watches);
    std::printf("%-44s %6d watches in %d inotify instances\n", "held by the program in all",
                all.watches - before.watches, all.instances - before.instances);
    return 0;
}
