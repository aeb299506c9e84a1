// The program's link to the instruments: the five worker objects, created once with the window, each
// started again for every use with exactly one handler on the notification the window listens to.
#include "base/directories.h"
#include "instrument/commands_instrument.h"
#include "instrument/commands_instrument_rsb.h"
#include "instrument/stationlink.h"

#include <QObject>

#include <memory>

namespace {
namespace kx = fc::commands_instrument;
namespace rsb = fc::commands_instrument_rsb;

// Every use of a worker follows one order: wait for its last run, remove the old handler, connect
// the new one, start. Connections add up, so without the removal a second use would call the first
// handler as well as its own. What a run emits on its own thread is queued to the thread of
// `context`, so a handler runs when that thread is back in its event loop, not during one of the
// waits here.
class WorkerStationLink final : public fc::StationLink {
public:
    // Each worker keeps its own copy of the services, but the clock in them is a pointer, so all
    // five share one clock, which has to outlive this object.
    WorkerStationLink(const fc::ProgramDir& dir, const fc::Services& services)
        : kx929_Command_Thread(services), rsb_Command_Thread(services), coefficientsCommand(services),
          newDirRun(services, dir), newRSBDirRun(services, dir) {}

    bool anyRunning() const override { return measurementRunning() || commandsRunning(); }
    bool measurementRunning() const override { return newDirRun.isRunning() || newRSBDirRun.isRunning(); }
    bool commandsRunning() const override {
        return kx929_Command_Thread.isRunning() || rsb_Command_Thread.isRunning() ||
               coefficientsCommand.isRunning();
    }
    void waitForMeasurement() override {
        newDirRun.wait();
        newRSBDirRun.wait();
    }
    void waitForCommands() override {
        kx929_Command_Thread.wait();
        rsb_Command_Thread.wait();
        coefficientsCommand.wait();
    }

    // `done` must hold a function: it is called unchecked, unlike the measurement handlers.
    void sendKx929(const QString& command, ReplyHandler done) override {
        kx929_Command_Thread.wait();
        // With a null receiver this removes every connection to `notBusy`, whoever made it, so
        // nothing else can stay connected to that signal across commands.
        QObject::disconnect(&kx929_Command_Thread, &kx::executeCommand::notBusy, nullptr, nullptr);
        QObject::connect(
            &kx929_Command_Thread, &kx::executeCommand::notBusy, &context,
            [done = std::move(done)](const QString& response, bool errorFlag, const QString& detail) {
                done({response, errorFlag, detail});
            });
        kx929_Command_Thread.start(command);
    }

    void sendRsb(const QString& command, ReplyHandler done) override {
        rsb_Command_Thread.wait();
        // A spectroradiometer command still in progress is let finish before the band's command
        // starts.
        kx929_Command_Thread.wait();
        QObject::disconnect(&rsb_Command_Thread, &rsb::executeCommand::returnResponse, nullptr, nullptr);
        QObject::connect(
            &rsb_Command_Thread, &rsb::executeCommand::returnResponse, &context,
            [done = std::move(done)](const QString& response, bool errorFlag, const QString& detail) {
                done({response, errorFlag, detail});
            });
        rsb_Command_Thread.start(command);
    }

    void readCoefficients(CoefficientHandler done) override {
        coefficientsCommand.wait();
        QObject::disconnect(&coefficientsCommand, &kx::getCoefficients::notBusy, nullptr, nullptr);
        QObject::connect(
            &coefficientsCommand, &kx::getCoefficients::notBusy, &context,
            [done = std::move(done)](const QStringList& coeffArray, bool errorFlag, const QString& detail) {
                // The seventh entry serves as the response text. `value(6)` gives an empty string
                // for a shorter list, where `at(6)` would be out of range.
                done(coeffArray, {coeffArray.value(6), errorFlag, detail});
            });
        coefficientsCommand.start();
    }

    // Only the chosen worker is waited for. A caller that must not have both measurements going
    // asks measurementRunning() first.
    void startMeasurement(bool withBand, MeasurementHandlers handlers) override {
        if (withBand)
            bindAndStart(newRSBDirRun, handlers);
        else
            bindAndStart(newDirRun, handlers);
    }

    // Returns without waiting, so the run may go on for a while. The flag is set only on a running
    // worker, which keeps an idle one from being left with a stop request.
    void stopMeasurement() override {
        if (newDirRun.isRunning())
            newDirRun.stop();
        if (newRSBDirRun.isRunning())
            newRSBDirRun.stop();
    }

    void stopSingleSpectrum() override {
        if (newDirRun.isRunning()) {
            newDirRun.stop();
            newDirRun.wait();
        }
    }

    void stopAllForClose() override {
        // The list type is spelled out because the three pointers have different types and share
        // only the base class.
        for (fc::InstrumentWorker* w :
             std::initializer_list<fc::InstrumentWorker*>{&newDirRun, &newRSBDirRun, &coefficientsCommand}) {
            if (w->isRunning()) {
                w->stop();
                w->wait();
            }
        }
        // The two command workers are not asked to stop: a command already sent runs to its end.
        // An idle worker's wait returns at once.
        kx929_Command_Thread.wait();
        rsb_Command_Thread.wait();
    }

private:
    // Serves both measurement workers, which must therefore offer signals of the same names and
    // arguments. The handlers are copied into the connections, so the caller's struct may go once
    // this returns. Any of them may be left empty; each is tested first, as calling an empty
    // std::function throws.
    template <typename Worker> void bindAndStart(Worker& worker, const MeasurementHandlers& h) {
        worker.wait();
        // Removes only what is bound to `context`; a connection made to another receiver stays
        // across runs.
        QObject::disconnect(&worker, nullptr, &context, nullptr);
        QObject::connect(
            &worker, &Worker::returnResponse, &context,
            [f = h.returnResponse](const QString& response, bool errorFlag, const QString& detail) {
                if (f)
                    f({response, errorFlag, detail});
            });
        QObject::connect(&worker, &Worker::updateProgressWheel, &context,
                         [f = h.progress](int percent, const QString& step) {
                             if (f)
                                 f(percent, step);
                         });
        QObject::connect(&worker, &Worker::updateLatestGraph, &context, [f = h.newData] {
            if (f)
                f();
        });
        QObject::connect(&worker, &Worker::filesWritten, &context,
                         [f = h.filesWritten](const QString& path, const QVector<int>& peaks) {
                             if (f)
                                 f(path, peaks);
                         });
        QObject::connect(&worker, &Worker::finished, &context, [f = h.finished] {
            if (f)
                f();
        });
        QObject::connect(&worker, &Worker::nextMeasurementUpdate, &context, [f = h.nextMeasurement] {
            if (f)
                f();
        });
        // Started last, so that even the run's first notice finds its handler connected.
        worker.start();
    }

    // Declared before the workers and so destroyed after them: a run that is still ending while
    // they are destroyed has a live receiver, and notices still queued are dropped with it.
    QObject context; // receiver of every binding, so one disconnect removes them all
    fc::Worker<kx::executeCommand> kx929_Command_Thread;
    fc::Worker<rsb::executeCommand> rsb_Command_Thread;
    fc::Worker<kx::getCoefficients> coefficientsCommand;
    fc::Worker<kx::oneShotMeasurement> newDirRun;
    fc::Worker<rsb::oneShotMeasurement> newRSBDirRun;
};
} // namespace

std::unique_ptr<fc::StationLink> fc::makeWorkerStationLink(const ProgramDir& dir, const Services& services) {
    return std::make_unique<WorkerStationLink>(dir, services);
}
