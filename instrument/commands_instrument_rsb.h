// The shadow band's workers: one band command at a time for the connection monitor (`executeCommand`)
// and the shadow band measurement sequence (`oneShotMeasurement`).
#pragma once

#include "base/dialect.h"
#include "base/directories.h"
#include "instrument/exchange.h"
#include "instrument/measurementprogress.h"
#include "instrument/onecommand.h"
#include "instrument/worker.h"
#include "logic/spectrum.h"

#include <QDateTime>
#include <QStringList>

namespace fc::commands_instrument_rsb {

struct ShadePosition;
struct SolarPosition;

// Runs one band command, "#" included in `command` (single read), and reports its triple.
class executeCommand : public OneCommandWorker {
    Q_OBJECT
public:
    explicit executeCommand(Services services, QObject* parent = nullptr)
        : OneCommandWorker(Variant::B1, std::move(services), parent) {}
};

// The four-position / full-shade measurement. The edge angle and the two partial-shade moves are fixed
// when the worker is made; later changes of the setting reach it only with the next start of the program.
class oneShotMeasurement : public MeasurementWorker {
    Q_OBJECT
public:
    // `edgeAngle` defaults to the settings value `rsb_edgeAngle` as it stands now.
    explicit oneShotMeasurement(Services services, ProgramDir dir = ProgramDir(), QObject* parent = nullptr);
    oneShotMeasurement(Services services, ProgramDir dir, QString edgeAngle, QObject* parent = nullptr);

    void start();

    QString edgeAngle() const { return edgeAngle_; }
    QString firstPartialMove() const { return firstMove_; }
    QString secondPartialMove() const { return secondMove_; }
    QString LogFile() const;

signals:
    void finished();
    void updateLatestGraph();
    void nextMeasurementUpdate();

protected:
    void work() override;

private:
    struct Reading {
        QString exposure;
        QStringList texts;          // as written in the file
        std::vector<double> values; // for DNI
        int peakCounts = -1;        // the largest raw count; -1 without counts (text-transfer build)
    };
    static QVector<int> peaksOf(std::initializer_list<const Reading*> readings);

    // Clears the flag and the log and reports the start; the run's start time.
    QDateTime beginRun();
    // "CP" and its log entries; empty when it failed or a stop was asked for.
    std::optional<SolarPosition> solarPosition();
    void runStandard();
    void runTextTransfer();
    void finishRun(const QDateTime& started, bool closingMoveOk, bool reachedClosing);
    bool check(const ExchangeResult& r) const { return !r.errorFlag && !exitFlag.load(); }
    // Spectroradiometer side: on failure the triple is reported.
    ExchangeResult KX929command(const QString& command, ExpectedPixels pixels = {});
    // Band side: "#" is added; on failure the stop flag is set.
    ExchangeResult commandRSB(const QString& command);
    // The cause of a failed exchange, into this run's log and the error log.
    void recordFailure(const QString& cause);
    // "AM,0" and the reading command with their log entries and statuses; empty optional on failure.
    std::optional<Reading> takeSpectrum(const QString& begin, const QString& readEntry,
                                        const std::vector<double>& factors);
    // Logs and shows the move, then sends it; false when it failed or a stop was asked for.
    bool moveBand(const QString& logEntry, const QString& status, const QString& command);
    // The band may be away from home from the first move of a run until its closing move succeeds,
    // in this worker and, through the band-away mark, across a kill or a power cut.
    void noteBandAway();
    void noteBandHome();
    // Before the first spectrum: homes a band that an earlier run may have left away from home;
    // false when that move failed or a stop was asked for.
    bool homeBandLeftAway();
    // The move to a shading position (only where `moves`) and the spectrum taken there.
    std::optional<Reading> shadedSpectrum(const ShadePosition& position, const QString& moveCommand,
                                          bool moves, const std::vector<double>& factors);
    void takePaths();
    void nextStep() { announce(progress_.next()); }

    ProgramDir dir_;
    const QString edgeAngle_;
    const QString firstMove_;
    const QString secondMove_;
    QString logFile_;
    QString spectrumPath_;
    QStringList log_;
    MeasurementProgress progress_ = MeasurementProgress::shadowBand(textTransfer(), true);
    bool filesWritten_ = false; // the run is complete only with its files
    bool bandAway_ = false;
    bool positionRead_ = false; // the band's position reply has been read
};

} // namespace fc::commands_instrument_rsb
