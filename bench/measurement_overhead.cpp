// Wall time of complete measurements against kx929sim, divided by the protocol's own floor: the sum of
// the pauses every exchange must make. With --pace the simulator sends at 38400 baud and the floor grows
// by the wire time of the replies.
#include "base/preferences.h"
#include "buildconfig.h"
#include "instrument/commands_instrument.h"
#include "instrument/commands_instrument_rsb.h"
#include "instrument/exchange.h"
#include "instrument/qtseriallink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

namespace {

// Shared by the counting links and measure(), which never sees the link a worker opens. Atomic, so
// a worker on its own thread can add to it.
std::atomic<qint64> bytesRead{0};

// QSerialPort, counting the reply bytes that crossed the line.
class CountingLink final : public fc::SerialLink {
public:
    void open(const QString& name) override { link_.open(name); }
    void close() override { link_.close(); }
    void write(const QByteArray& bytes) override { link_.write(bytes); }
    qint64 bytesWaiting() override { return link_.bytesWaiting(); }
    QByteArray readWaiting(qint64 maxBytes) override {
        QByteArray b = link_.readWaiting(maxBytes);
        bytesRead += b.size();
        return b;
    }
    bool waitForBytes(std::chrono::milliseconds t) override { return link_.waitForBytes(t); }
    void setQueueSizes(qint64 r, qint64 t) override { link_.setQueueSizes(r, t); }

private:
    fc::QtSerialLink link_;
};

// Runs one simulator process for the lifetime of the object and learns the serial port to connect
// to from its output.
class Sim {
public:
    explicit Sim(QStringList args) {
        args << "--no-link"
             << "--sun"
             << "180.2,35.0,2.5";
        // The simulator has to speak the same protocol variant this program was built for.
        if constexpr (fc::kTextTransfer)
            args << "--text-transfer";
        process_.start(QStringLiteral(FC_KX929SIM), args);
        process_.waitForStarted();
        // Waits up to 5 s at a time for output; canReadLine() holds back a line that has only
        // partly arrived. "slave: /dev/pts/4" leaves "/dev/pts/4", since the prefix is seven
        // characters. If a wait fails, by timeout or because the process ended, the loop stops and
        // the port stays empty.
        while (port_.isEmpty() && process_.waitForReadyRead(5000))
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith("slave: "))
                    port_ = line.mid(7);
            }
    }
    ~Sim() {
        // Asks the process to exit and gives it 5 s; QProcess kills one still running when it is
        // destroyed.
        process_.terminate();
        process_.waitForFinished(5000);
    }
    QString port() const { return port_; }

private:
    QProcess process_;
    QString port_;
};

double seconds(std::chrono::milliseconds ms) {
    return ms.count() / 1000.0;
}

// The pauses of one exchange: the opening cycle, the pause after the write and, for the polling
// variants, the one pass that finds the reply complete.
double exchangeFloor(bool polling) {
    using namespace fc::protocol;
    double s = 3 * seconds(kOpenPause) + seconds(kAfterWritePause);
    // Text transfer has no polling pass, so there both kinds of exchange have the same floor.
    if (!fc::kTextTransfer && polling)
        s += seconds(kPollPause);
    return s;
}

struct Run {
    double wall;
    double floor;
    double wire;
};

// Times one worker from start() until wait() returns and sets that against the floor of its
// exchanges. The two counts must match what the worker really sends, or the ratio means nothing.
template <class Worker>
Run measure(const fc::Services& services, const fc::ProgramDir& dir, int spectroExchanges,
            int bandExchanges) {
    // Cleared before the worker exists, so the wire time covers this run's replies alone.
    bytesRead = 0;
    Worker w(services, dir);
    QElapsedTimer t;
    t.start();
    w.start();
    w.wait();
    const double wall = t.nsecsElapsed() / 1e9;
    const double floor = spectroExchanges * exchangeFloor(true) + bandExchanges * exchangeFloor(false);
    // A byte takes ten bits on the line with its start and stop bits, so 3840 bytes make 1 s at
    // 38400 baud.
    return {wall, floor, bytesRead * 10.0 / 38400.0};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    QDir(root.path()).mkpath("Data/RawDataFromSensor");
    QDir(root.path()).mkpath("Logs");
    const fc::ProgramDir dir(root.path());
    fc::Preferences::instance().replace({{"rsb_edgeAngle", "5"}, {"C0", 300.0}, {"C1", 0.8}}, {});
    fc::Services services;
    services.serialLink = [] { return std::make_unique<CountingLink>(); };

    // Single spectrum: CALB, AM,0, RB,0 (text-transfer: ST, AM,0, DT,0). Four positions: 8 spectroradiometer
    // and 6 band exchanges (text-transfer: 9 and 7).
    const int fourSpectro = fc::kTextTransfer ? 9 : 8;
    const int fourBand = fc::kTextTransfer ? 7 : 6;
    for (bool paced : {false, true}) {
        // Each pass has its own simulator, which ends with the loop body; its port goes into the
        // preferences before a worker starts.
        Sim sim(paced ? QStringList{"--pace"} : QStringList{});
        fc::Preferences::instance().setValue("serial_929_comport", sim.port());
        const Run single =
            measure<fc::Worker<fc::commands_instrument::oneShotMeasurement>>(services, dir, 3, 0);
        const Run four = measure<fc::Worker<fc::commands_instrument_rsb::oneShotMeasurement>>(
            services, dir, fourSpectro, fourBand);
        const char* tag = paced ? "paced_" : "";
        std::printf("%ssingle_spectrum_wall: %.3f s\n", tag, single.wall);
        std::printf("%ssingle_spectrum_floor: %.3f s\n", tag, single.floor + (paced ? single.wire : 0));
        std::printf("%ssingle_spectrum_ratio: %.4f x\n", tag,
                    single.wall / (single.floor + (paced ? single.wire : 0)));
        std::printf("%sfour_position_wall: %.3f s\n", tag, four.wall);
        std::printf("%sfour_position_floor: %.3f s\n", tag, four.floor + (paced ? four.wire : 0));
        std::printf("%sfour_position_ratio: %.4f x\n", tag,
                    four.wall / (four.floor + (paced ? four.wire : 0)));
        if (paced) {
            std::printf("paced_single_spectrum_wire: %.3f s\n", single.wire);
            std::printf("paced_four_position_wire: %.3f s\n", four.wire);
        }
        std::fflush(stdout);
    }
    return 0;
}
