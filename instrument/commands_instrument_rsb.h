// The shadow band's workers: one band command at a time for the connection monitor (`executeCommand`)
// and the shadow band measurement sequence (`oneShotMeasurement`).
#pragma once

#include "app/directories.h"
#include "instrument/exchange.h"
#include "instrument/spectrum.h"
#include "instrument/worker.h"

#include <QDateTime>
#include <QStringList>

namespace fc::commands_instrument_rsb {

// Runs one band command, "#" included in `command` (single read), and reports its triple.
class executeCommand final : public InstrumentWorker {
    Q_OBJECT
public:
    explicit executeCommand(QObject* parent = nullptr) : InstrumentWorker(parent) {}
    ~executeCommand() override { wait(); }

    void start(const QString& command);
    QString command() const;

signals:
    void busy();
    void returnResponse(QString response, bool errorFlag, QString detailedResponse);
    void notBusy(QString response, bool errorFlag, QString detailedResponse);

protected:
    void work() override;

private:
    QString command_;
};

// The four-position / full-shade measurement. The edge angle and the two partial-shade moves are fixed
// when the worker is made; later changes of the setting reach it only with the next start of the program.
class oneShotMeasurement final : public InstrumentWorker {
    Q_OBJECT
public:
    // `edgeAngle` defaults to the settings value `rsb_edgeAngle` as it stands now.
    explicit oneShotMeasurement(ProgramDir dir = ProgramDir(), QObject* parent = nullptr);
    oneShotMeasurement(ProgramDir dir, QString edgeAngle, QObject* parent = nullptr);
    ~oneShotMeasurement() override { wait(); }

    void start();

    QString edgeAngle() const { return edgeAngle_; }
    QString firstPartialMove() const { return firstMove_; }
    QString secondPartialMove() const { return secondMove_; }
    QString LogFile() const;
    int progressPercentage() const { return 0; }

signals:
    void returnResponse(QString response, bool errorFlag, QString detailedResponse);
    void finished();
    void updateLatestGraph();
    void updateProgressWheel(int percentage);
    void nextMeasurementUpdate();

protected:
    void work() override;

private:
    struct Reading {
        QString exposure;
        QStringList texts;          // as written in the file
        std::vector<double> values; // for DNI
    };

    void runStandard();
    void runTextTransfer();
    void finishRun(const QDateTime& started, bool closingMoveOk, bool reachedClosing);
    void report(const QString& status, bool errorFlag = false);
    bool check(const ExchangeResult& r) const { return !r.errorFlag && !exitFlag.load(); }
    // Spectroradiometer side: on failure the triple is reported.
    ExchangeResult KX929command(const QString& command);
    // Band side: "#" is added; on failure the stop flag is set.
    ExchangeResult commandRSB(const QString& command);
    // "AM,0" and the reading command with their log entries and statuses; empty optional on failure.
    std::optional<Reading> takeSpectrum(const QString& begin, const QString& readEntry,
                                        const std::vector<double>& factors);
    void takePaths();

    ProgramDir dir_;
    const QString edgeAngle_;
    const QString firstMove_;
    const QString secondMove_;
    QString logFile_;
    QString spectrumPath_;
    QStringList log_;
};

} // namespace fc::commands_instrument_rsb
