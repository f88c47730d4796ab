// One instance per user, as every system's guard keeps it: a second start hands over to the
// first, which comes forward and runs on; of two starts at once only one claims the name; and
// an instance that was killed leaves nothing that keeps the next start from claiming it. The
// first instance runs in a process of its own, as it does for real (on Windows the request
// reaches it only while its event loop runs).
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {
// A name of the test's own, so that it never meets a real instance nor another run of the
// suite.
QString freshName()
{
    return QStringLiteral("zentrivo-test-") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

std::unique_ptr<SingleInstance> guardAt(const QString& name)
{
    return std::unique_ptr<SingleInstance>(SingleInstance::create(name));
}

// The first instance: this test program in the role at the bottom of this file.
class FirstInstance
{
public:
    explicit FirstInstance(const QString& name, const QString& role = QStringLiteral("--run"))
    {
        m_process.start(QCoreApplication::applicationFilePath(), {role, name});
    }
    ~FirstInstance()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // The next line it reports, or nothing once it has ended.
    QByteArray nextLine()
    {
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(1000);
        return m_process.readLine().trimmed();
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondInstanceHandsOver();
    void twoStartsAtOnceClaimOnce();
    void killedInstanceLeavesTheNameFree();
    void askedToEndAndWaitedFor();
};

void TestSingleInstance::secondInstanceHandsOver()
{
    const QString name = freshName();
    FirstInstance first(name);
    QCOMPARE(first.nextLine(), QByteArray("listening"));

    const auto second = guardAt(name);
    QVERIFY(second->handOverToRunningInstance());
    QCOMPARE(first.nextLine(), QByteArray("asked to come forward"));
    QVERIFY(!second->isListening());

    // The running instance keeps answering later starts.
    QVERIFY(guardAt(name)->handOverToRunningInstance());
    QCOMPARE(first.nextLine(), QByteArray("asked to come forward"));
    QCOMPARE(first.process().state(), QProcess::Running);
}

void TestSingleInstance::twoStartsAtOnceClaimOnce()
{
    // Both found nobody to hand over to, and both try to claim the name: the late one is
    // refused, whatever the system would let a second server do at the same name.
    const QString name = freshName();
    const auto early = guardAt(name);
    const auto late = guardAt(name);
    QVERIFY(early->listen());
    QVERIFY(!late->listen());
    QVERIFY(!late->isListening());

    // So is a start in another process, which then hands over to the one that claimed it.
    const QString next = freshName();
    FirstInstance first(next);
    QCOMPARE(first.nextLine(), QByteArray("listening"));
    const auto other = guardAt(next);
    QVERIFY(!other->listen());
    QVERIFY(other->handOverToRunningInstance());
    QCOMPARE(first.nextLine(), QByteArray("asked to come forward"));
}

void TestSingleInstance::killedInstanceLeavesTheNameFree()
{
    const QString name = freshName();
    {
        FirstInstance first(name);
        QCOMPARE(first.nextLine(), QByteArray("listening"));
        QVERIFY(!guardAt(name)->listen());
        first.process().kill();
        QVERIFY(first.process().waitForFinished());
    }
    const auto next = guardAt(name);
    QVERIFY(!next->handOverToRunningInstance(200));
    QVERIFY(next->listen());
}

// What the installer does: the running instance is asked to end, and the asking one returns
// once it is gone; with none running it returns at once, and one that does not end is reported.
void TestSingleInstance::askedToEndAndWaitedFor()
{
    QVERIFY(guardAt(freshName())->askRunningInstanceToEnd(5000));

    const QString name = freshName();
    FirstInstance first(name);
    QCOMPARE(first.nextLine(), QByteArray("listening"));
    QVERIFY(guardAt(name)->askRunningInstanceToEnd(60000));
    QCOMPARE(first.nextLine(), QByteArray("asked to end"));
    QVERIFY(first.process().waitForFinished(60000));
    QVERIFY(guardAt(name)->listen());

    const QString deaf = freshName();
    FirstInstance stays(deaf, QStringLiteral("--run-on"));
    QCOMPARE(stays.nextLine(), QByteArray("listening"));
    QVERIFY(!guardAt(deaf)->askRunningInstanceToEnd(300));
    QCOMPARE(stays.nextLine(), QByteArray("asked to end"));
    QCOMPARE(stays.process().state(), QProcess::Running);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first instance: claims the name, says so and says each request it hears, and runs
    // until it is killed or, unless it is to run on, asked to end.
    const bool runOn = argc == 3 && qstrcmp(argv[1], "--run-on") == 0;
    if (argc == 3 && (qstrcmp(argv[1], "--run") == 0 || runOn)) {
        const auto say = [](const char* line) {
            std::fputs(line, stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        };
        const auto guard = guardAt(QString::fromLocal8Bit(argv[2]));
        QObject::connect(guard.get(), &SingleInstance::activationRequested,
                         [&say] { say("asked to come forward"); });
        QObject::connect(guard.get(), &SingleInstance::endRequested, [&say, runOn] {
            say("asked to end");
            if (!runOn)
                QCoreApplication::quit();
        });
        if (!guard->listen())
            return 1;
        say("listening");
        return QCoreApplication::exec();
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
