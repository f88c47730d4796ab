// A termination signal is the program's own end, told in whatever event loop runs: also while
// a box waits for the user, which then closes at once and answers as if declined.
#include "WhenOpen.h"
#include "app/SessionEnd.h"
#include "core/ProgramEnd.h"
#include "core/Prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

class TestSignalEnd : public QObject
{
    Q_OBJECT
private slots:
    void init() { ProgramEnd::reset(); }
    void cleanup() { ProgramEnd::reset(); }
    void signalEndsWhileABoxWaits_data();
    void signalEndsWhileABoxWaits();
};

void TestSignalEnd::signalEndsWhileABoxWaits_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestSignalEnd::signalEndsWhileABoxWaits()
{
    QFETCH(int, signalNumber);
    // As the program wires it.
    const std::unique_ptr<SessionEnd> sessionEnd(SessionEnd::create());
    connect(sessionEnd.get(), &SessionEnd::endRequested, this, [] { ProgramEnd::begin(); });
    whenOpen<QMessageBox>([signalNumber](QMessageBox*) { ::raise(signalNumber); });
    bool stuck = false;
    const Prompt::Answer answer = askWithWatchdog<QMessageBox>(stuck, [] {
        return Prompt::current().ask(QStringLiteral("Do You Wish To Update The Software ?"),
                                     Prompt::Icon::Exclamation, Prompt::Buttons::YesNo);
    });
    QVERIFY2(!stuck, "the box stayed open after the signal");
    QCOMPARE(answer, Prompt::Answer::No);
    QVERIFY(ProgramEnd::begun());
}

QTEST_MAIN(TestSignalEnd)
#include "tst_signalend.moc"
