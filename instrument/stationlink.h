// What the run scheduler and the connection monitor need from the five instrument workers: give one
// a command and hear its one reply, start or stop a measurement, and wait for them. The program's
// link drives the real workers; tests script the replies.
//
// Every start replaces the handlers of the earlier run of that worker, so each notification reaches
// exactly the one handler given with the latest start.
#pragma once

#include "base/directories.h"
#include "instrument/services.h"
#include "logic/monitor_rules.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace fc {

class StationLink {
public:
    virtual ~StationLink() = default;

    using ReplyHandler = std::function<void(const WorkerResult&)>;
    using CoefficientHandler = std::function<void(const QStringList& coeffArray, const WorkerResult&)>;

    struct MeasurementHandlers {
        ReplyHandler returnResponse;                                    // status and result texts
        std::function<void(int percent, const QString& step)> progress; // at the start of each step
        std::function<void()> newData;                                  // the latest files were written
        std::function<void()> finished;                                 // end of every run
        std::function<void()> nextMeasurement; // after finished, unless stopped or failed
        // The time-stamped spectrum file was written: its path and the largest raw count of each
        // spectrum taken (none in the text-transfer build).
        std::function<void(const QString& spectrumPath, const QVector<int>& peakCounts)> filesWritten;
    };

    // Any of the five workers is running.
    virtual bool anyRunning() const = 0;
    virtual bool measurementRunning() const = 0;
    virtual bool commandsRunning() const = 0;

    // Blocking waits on the GUI thread.
    virtual void waitForMeasurement() = 0;
    virtual void waitForCommands() = 0;

    // The spectroradiometer's one-command worker ("ST", "ID", "FV"); the reply arrives with `notBusy`.
    virtual void sendKx929(const QString& command, ReplyHandler done) = 0;
    // The shadow band's one-command worker ("#GPM", ...); the reply arrives with `returnResponse`.
    // Waits for the spectroradiometer's worker first.
    virtual void sendRsb(const QString& command, ReplyHandler done) = 0;
    virtual void readCoefficients(CoefficientHandler done) = 0;

    // Starts the single-spectrum worker or, with the band, the shadow band worker.
    virtual void startMeasurement(bool withBand, MeasurementHandlers handlers) = 0;
    // Asks a running measurement worker to stop at its next check.
    virtual void stopMeasurement() = 0;
    // After a measurement error: the single-spectrum worker, if running, is stopped and waited for.
    virtual void stopSingleSpectrum() = 0;
    // Shut-down: stop the stoppable workers and wait for every running one.
    virtual void stopAllForClose() = 0;
};

// The program's link: the five workers, talking through `services`.
std::unique_ptr<StationLink> makeWorkerStationLink(const ProgramDir& dir, const Services& services);

} // namespace fc
