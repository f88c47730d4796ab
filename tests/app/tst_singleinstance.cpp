// One instance per user, as every system's guard keeps it: a second start hands over to the
// first, which comes forward and runs on; of two starts at once only one claims the name; and
// an instance that was killed leaves nothing that keeps the next start from claiming it.
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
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
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondInstanceHandsOver();
    void twoStartsAtOnceClaimOnce();
    void killedInstanceLeavesTheNameFree();
};

void TestSingleInstance::secondInstanceHandsOver()
{
    const QString name = freshName();
    const auto first = guardAt(name);
    QVERIFY(!first->handOverToRunningInstance(200));
    QVERIFY(first->listen());

    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    const auto second = guardAt(name);
    QVERIFY(second->handOverToRunningInstance());
    QTRY_COMPARE(activations.size(), 1);
    QVERIFY(!second->isListening());

    // The running instance keeps answering later starts.
    QVERIFY(first->isListening());
    QVERIFY(guardAt(name)->handOverToRunningInstance());
    QTRY_COMPARE(activations.size(), 2);
}

void TestSingleInstance::twoStartsAtOnceClaimOnce()
{
    // Both found nobody to hand over to, and both try to claim the name: the late one is
    // refused, whatever the system would let a second server do at the same name.
    const QString name = freshName();
    const auto first = guardAt(name);
    const auto late = guardAt(name);
    QVERIFY(first->listen());
    QVERIFY(!late->listen());
    QVERIFY(!late->isListening());

    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    QSignalSpy lateActivations(late.get(), &SingleInstance::activationRequested);
    QVERIFY(guardAt(name)->handOverToRunningInstance());
    QTRY_COMPARE(activations.size(), 1);
    QCOMPARE(lateActivations.size(), 0);
}

void TestSingleInstance::killedInstanceLeavesTheNameFree()
{
    const QString name = freshName();
    QProcess running;
    running.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), name});
    QVERIFY(running.waitForStarted());
    while (!running.canReadLine() && running.state() == QProcess::Running)
        running.waitForReadyRead(1000);
    QCOMPARE(running.readLine().trimmed(), QByteArray("listening"));
    QVERIFY(guardAt(name)->handOverToRunningInstance());
    QVERIFY(!guardAt(name)->listen());

    running.kill();
    QVERIFY(running.waitForFinished());
    const auto next = guardAt(name);
    QVERIFY(!next->handOverToRunningInstance(200));
    QVERIFY(next->listen());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The instance the suite kills: claims the name and runs until it is killed.
    if (argc == 3 && qstrcmp(argv[1], "--run") == 0) {
        const auto guard = guardAt(QString::fromLocal8Bit(argv[2]));
        if (!guard->listen())
            return 1;
        std::fputs("listening\n", stdout);
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
