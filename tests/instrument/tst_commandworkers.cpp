/*
 * Runs the instrument and band command workers against a scripted serial line and checks what they
 * emit, what they store and which commands reached the line. A typical test scripts replies on a
 * fresh FakeLine, starts a worker, waits for its run with a deadline and compares a signal log
 * with an expected text in which response, error flag and detail are joined by '|'. The
 * coefficient tests send C0 to C5 in one run and check that a failed or stopped run keeps the
 * earlier values. The last test destroys a worker in mid-run and checks the order of teardown.
 */
#include "base/dialect.h"
#include "base/preferences.h"
#include "instrument/commands_instrument.h"
#include "instrument/commands_instrument_rsb.h"
#include "support/fakeserial.h"
#include "support/signallog.h"
#include "support/testprogramdir.h"

#include <QSemaphore>
#include <QTest>

#include <memory>

using fc::test::FakeLine;
using fc::test::FakeReply;
using fc::test::SignalLog;

namespace {
const QString kNotComm =
    QStringLiteral("Application and Spectroradiometer not communicating. Check connections and try again.");

// A worker written as a new one would be: no destructor of its own. Its run goes on until it is asked
// to stop or its member is gone; the member notes whether the run was still going when it went.
std::atomic_bool memberGone{false};
// As a member of NewWorker it is destroyed after NewWorker's own destructor and before that of
// InstrumentWorker. A run ended only in the base destructor would be seen here as still going.
struct Member {
    const fc::InstrumentWorker* owner;
    bool* runningWhenDestroyed;
    ~Member() {
        *runningWhenDestroyed = owner->isRunning();
        // Ends the loop in work() even when no stop was requested, so a wrong teardown order fails
        // the test and does not hang it.
        memberGone.store(true);
    }
};
class NewWorker : public fc::InstrumentWorker {
public:
    explicit NewWorker(bool* runningWhenDestroyed)
        : InstrumentWorker(fc::Services()), member_{this, runningWhenDestroyed} {}
    void start() { launch(); }
    QSemaphore started;

protected:
    void work() override {
        started.release();
        while (!stopRequested() && !memberGone.load())
            QThread::yieldCurrentThread();
    }

private:
    Member member_;
};
} // namespace

class CommandWorkersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // QtTest calls this before each data row too, so scripted replies and the list of sent
    // commands do not carry over.
    void init() { line = std::make_unique<FakeLine>(); }
    void cleanup() { line.reset(); }

    void oneCommandNotifiesInOrder_data();
    void oneCommandNotifiesInOrder();
    void oneCommandFailsWithItsTargetsTexts_data();
    void oneCommandFailsWithItsTargetsTexts();
    void oneCommandDeliveredQueuedToOwnerThread();
    void coefficientsSuccess();
    void coefficientsFailureOrStop_data();
    void coefficientsFailureOrStop();
    void rerunGivesFreshResults();
    void newWorkerDestroyedWhileRunningEndsItsRunFirst();

private:
    std::unique_ptr<FakeLine> line;
    fc::test::TestProgramDir programDir;
};

void CommandWorkersTest::initTestCase() {
    fc::Preferences::instance().init(programDir.dir());
    fc::Preferences::instance().setValue(QStringLiteral("serial_929_comport"),
                                         QStringLiteral("/dev/ttyFAKE"));
}

void CommandWorkersTest::oneCommandNotifiesInOrder_data() {
    QTest::addColumn<bool>("band");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("reply");
    // Response, error flag and detailed response joined by '|'. A success has a single space as
    // its detail, so the reply "KX-929,OK" must come out as "KX-929|false| ".
    QTest::addColumn<QString>("triple");
    QTest::newRow("type") << false << "ST" << QByteArray("KX-929,OK\r\n") << "KX-929|false| ";
    QTest::newRow("device error is a reply") << false << "ST" << QByteArray("ERR\r\n") << "ERR|false| ";
    const QString timeout = fc::textTransfer() ? "KX-929 Comm Timeout Occurred." : "Timeout Occurred.";
    // An empty reply column means that nothing is scripted for the command, and the worker has to
    // run into its timeout.
    QTest::newRow("silence") << false << "ID" << QByteArray() << timeout + "|true|" + kNotComm;
    QTest::newRow("band GPS mode") << true << "#GPM" << QByteArray("1,OK\r\n") << "1|false| ";
}

void CommandWorkersTest::oneCommandNotifiesInOrder() {
    QFETCH(bool, band);
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(QString, triple);
    if (!reply.isEmpty())
        line->reply(command, reply);
    SignalLog log;
    // Both workers are built on the same line, but only the one picked by band is started, so
    // line->commands() holds a single entry at the end.
    fc::Worker<fc::commands_instrument::executeCommand> kx(line->services());
    fc::Worker<fc::commands_instrument_rsb::executeCommand> rsb(line->services());
    if (band) {
        log.record(&rsb, &fc::commands_instrument_rsb::executeCommand::busy, "busy");
        log.record(&rsb, &fc::commands_instrument_rsb::executeCommand::returnResponse, "returnResponse");
        log.record(&rsb, &fc::commands_instrument_rsb::executeCommand::notBusy, "notBusy");
        rsb.start(command);
        QVERIFY(rsb.wait(QDeadlineTimer(10000)));
        QCOMPARE(rsb.result().response, triple.section('|', 0, 0));
    } else {
        log.record(&kx, &fc::commands_instrument::executeCommand::busy, "busy");
        log.record(&kx, &fc::commands_instrument::executeCommand::returnResponse, "returnResponse");
        log.record(&kx, &fc::commands_instrument::executeCommand::notBusy, "notBusy");
        kx.start(command);
        QVERIFY(kx.wait(QDeadlineTimer(10000)));
        QCOMPARE(kx.result().errorFlag, triple.section('|', 1, 1) == "true");
    }
    // busy comes first and without arguments, then returnResponse and notBusy carry the same three
    // values. The test runs no event loop of its own before this check, so the log must be filled
    // by the time wait() returns.
    QCOMPARE(log.entries(), (QStringList{"busy", "returnResponse: " + triple, "notBusy: " + triple}));
    QCOMPARE(line->commands(), QStringList{command});
}

// The two one-command workers share their frame; what keeps them apart is the exchange kind, and that
// shows in the failure texts each reports.
void CommandWorkersTest::oneCommandFailsWithItsTargetsTexts_data() {
    QTest::addColumn<bool>("band");
    QTest::addColumn<bool>("portFails");
    QTest::addColumn<QString>("triple");
    const QString portText = QStringLiteral("No such file or directory");
    QTest::newRow("instrument, port")
        << false << true
        << "Application and Spectroradiometer are not communicating. Check connections and try again.|true|" +
               portText;
    QTest::newRow("band, port")
        << true << true
        << "CORVANE Box and Spectroradiometer not communicating. Check connections and try again.|true|" +
               portText;
    // With text transfer the detail begins with a space, which the comparison keeps. Without it a
    // silent band command gives the same texts as a silent instrument command.
    QTest::newRow("band, silence")
        << true << false
        << (fc::textTransfer()
                ? QStringLiteral("RSB Comm Timeout Occurred.|true| CORVANE Box and Spectroradiometer "
                                 "not communicating. Check connections and try again.")
                : "Timeout Occurred.|true|" + kNotComm);
}

void CommandWorkersTest::oneCommandFailsWithItsTargetsTexts() {
    QFETCH(bool, band);
    QFETCH(bool, portFails);
    QFETCH(QString, triple);
    if (portFails)
        line->failOpen(QStringLiteral("No such file or directory"));
    std::unique_ptr<fc::OneCommandWorker> worker;
    if (band)
        worker = std::make_unique<fc::Worker<fc::commands_instrument_rsb::executeCommand>>(line->services());
    else
        worker = std::make_unique<fc::Worker<fc::commands_instrument::executeCommand>>(line->services());
    SignalLog log;
    log.record(worker.get(), &fc::OneCommandWorker::notBusy, "notBusy");
    worker->start(band ? "#LO" : "ID");
    QVERIFY(worker->wait(QDeadlineTimer(10000)));
    QCOMPARE(log.entries(), QStringList{"notBusy: " + triple});
    const fc::WorkerResult t = worker->result();
    QCOMPARE(t.response + '|' + (t.errorFlag ? "true" : "false") + '|' + t.detailedResponse, triple);
}

void CommandWorkersTest::oneCommandDeliveredQueuedToOwnerThread() {
    line->reply("FV", "2.1.7,OK\r\n");
    fc::Worker<fc::commands_instrument::executeCommand> kx(line->services());
    QStringList got;
    QThread* receivedOn = nullptr;
    // The context object lives in the test's thread, so Qt queues the call when the signal is
    // emitted on the worker's thread. The captured locals are then touched by the test's thread
    // only.
    connect(&kx, &fc::commands_instrument::executeCommand::returnResponse, this,
            [&](const QString& r, bool, const QString&) {
                got << r;
                receivedOn = QThread::currentThread();
            });
    connect(&kx, &fc::commands_instrument::executeCommand::notBusy, this,
            [&](const QString&, bool, const QString&) { got << "notBusy"; });
    kx.start("FV");
    // Queued calls arrive only while events are processed, which QTRY_COMPARE does as it polls. A
    // plain wait() followed by QCOMPARE would find the list empty.
    QTRY_COMPARE(got, (QStringList{"2.1.7", "notBusy"}));
    QCOMPARE(receivedOn, QThread::currentThread());
    QVERIFY(!kx.isRunning());
}

void CommandWorkersTest::coefficientsSuccess() {
    const QList<QByteArray> replies{"300.5", "1.25", "0.001", "-1e-06", "0", "0"};
    for (int i = 0; i < 6; ++i)
        line->reply(QStringLiteral("C%1").arg(i), replies[i] + ",OK\r\n");
    fc::Worker<fc::commands_instrument::getCoefficients> worker(line->services());
    SignalLog log;
    log.record(&worker, &fc::commands_instrument::getCoefficients::returnResponse, "returnResponse");
    log.record(&worker, &fc::commands_instrument::getCoefficients::notBusy, "notBusy");
    log.record(&worker, &fc::commands_instrument::getCoefficients::finished, "finished");
    worker.start();
    QVERIFY(worker.wait(QDeadlineTimer(10000)));
    // The six values text for text as the line sent them, then a seventh entry with all six joined
    // by commas.
    const QStringList expected{"300.5", "1.25", "0.001", "-1e-06", "0", "0", "300.5,1.25,0.001,-1e-06,0,0"};
    QCOMPARE(worker.coeffArray(), expected);
    // returnResponse is recorded but must not show up: a successful run reports through notBusy,
    // with the list as its first argument, and then finishes.
    QCOMPARE(log.entries(), (QStringList{"notBusy: [" + expected.join(',') + "]|false| ", "finished"}));
    QCOMPARE(line->commands(), (QStringList{"C0", "C1", "C2", "C3", "C4", "C5"}));
}

void CommandWorkersTest::coefficientsFailureOrStop_data() {
    QTest::addColumn<bool>("stopInsteadOfFail");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("failure at C3 leaves C4 and C5 unasked") << false << QStringList{"C0", "C1", "C2", "C3"};
    QTest::newRow("stop during C2 lets C2 finish") << true << QStringList{"C0", "C1", "C2"};
}

void CommandWorkersTest::coefficientsFailureOrStop() {
    QFETCH(bool, stopInsteadOfFail);
    QFETCH(QStringList, asked);
    for (int i = 0; i < 6; ++i)
        line->reply(QStringLiteral("C%1").arg(i), QByteArray::number(i + 1) + ",OK\r\n");
    fc::Worker<fc::commands_instrument::getCoefficients> worker(line->services());
    worker.start();
    QVERIFY(worker.wait(QDeadlineTimer(10000)));
    const QStringList previous = worker.coeffArray();
    QCOMPARE(previous.size(), 7);

    // C0 now answers 9 where it gave 1 in the first run, so a new value mixed into the old list
    // would show in coeffArray().
    line->reply("C0", "9,OK\r\n");
    if (stopInsteadOfFail)
        line->stopOn("C2", worker);
    else
        line->reply("C3", FakeReply::silence());
    SignalLog log;
    log.record(&worker, &fc::commands_instrument::getCoefficients::returnResponse, "returnResponse");
    log.record(&worker, &fc::commands_instrument::getCoefficients::notBusy, "notBusy");
    log.record(&worker, &fc::commands_instrument::getCoefficients::finished, "finished");
    // The list of commands grows over both runs; skipping the first run's entries leaves what the
    // second one asked.
    const int before = line->commands().size();
    worker.start();
    QVERIFY(worker.wait(QDeadlineTimer(10000)));
    QCOMPARE(line->commands().mid(before), asked);
    QCOMPARE(worker.coeffArray(), previous);
    // Set after a stop as well as after a failure: the values still held are those of the first
    // run.
    QVERIFY(worker.result().errorFlag);
    // A stop brings the closing signals alone, while a failure reports its text through
    // returnResponse first.
    QCOMPARE(log.names(), stopInsteadOfFail ? (QStringList{"notBusy", "finished"})
                                            : (QStringList{"returnResponse", "notBusy", "finished"}));
    if (!stopInsteadOfFail)
        QCOMPARE(log.entries().first(), "returnResponse: Timeout Occurred.|true|" + kNotComm);
}

void CommandWorkersTest::rerunGivesFreshResults() {
    fc::Worker<fc::commands_instrument::executeCommand> kx(line->services());
    // Two replies to the same command are used in the order given, so the response tells which run
    // it came from.
    line->reply("ID", "SN-0001,OK\r\n");
    line->reply("ID", "SN-0002,OK\r\n");
    kx.start("ID");
    kx.start("ID"); // waits for the first run before it starts again
    QVERIFY(kx.wait(QDeadlineTimer(10000)));
    QCOMPARE(kx.result().response, QStringLiteral("SN-0002"));
    QCOMPARE(line->commands(), (QStringList{"ID", "ID"}));
}

void CommandWorkersTest::newWorkerDestroyedWhileRunningEndsItsRunFirst() {
    memberGone.store(false);
    bool runningWhenDestroyed = true;
    {
        // NewWorker has no destructor that ends the run, so this has to happen in the destructor
        // of fc::Worker, the most derived class, which runs before NewWorker's members go.
        auto worker = std::make_unique<fc::Worker<NewWorker>>(&runningWhenDestroyed);
        worker->start();
        // Blocks until work() has been entered. Without it the worker could be destroyed before
        // its run began, and the test would prove nothing.
        worker->started.acquire();
        QVERIFY(worker->isRunning());
    }
    QVERIFY2(!runningWhenDestroyed, "a member of the worker went while its run was still going");
}

QTEST_GUILESS_MAIN(CommandWorkersTest)
#include "tst_commandworkers.moc"
