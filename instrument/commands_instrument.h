// The spectroradiometer's workers: one command at a time for the connection monitor (`executeCommand`),
// the six wavelength coefficients (`getCoefficients`) and the single-spectrum measurement
// (`oneShotMeasurement`).
#pragma once

#include "base/directories.h"
#include "instrument/exchange.h"
#include "instrument/onecommand.h"
#include "instrument/worker.h"

#include <QStringList>

namespace fc::commands_instrument {

// What the operator is told when the type reply names another model than kInstrumentModel.
inline const QString kUnsupported =
    QStringLiteral("The Spectroradiometer you are using is not yet supported by the CORVANE Box.");

// Runs one command (single read) and reports its triple: `busy`, `returnResponse`, `notBusy`.
class executeCommand : public OneCommandWorker {
    Q_OBJECT
public:
    explicit executeCommand(Services services, QObject* parent = nullptr)
        : OneCommandWorker(Variant::S1, std::move(services), parent) {}
};

// Reads "C0" .. "C5". `coeffArray` holds the six texts and their comma-joined text after a complete
// read and keeps its previous contents after a failed or stopped one.
class getCoefficients : public InstrumentWorker {
    Q_OBJECT
public:
    explicit getCoefficients(Services services, QObject* parent = nullptr)
        : InstrumentWorker(std::move(services), parent) {}

    void start();
    QStringList coeffArray() const;

signals:
    void notBusy(QStringList coeffArray, bool errorFlag, QString detailedResponse);
    void finished();

protected:
    void work() override;

private:
    ExchangeResult commandExchange(const QString& command);
    QStringList coeffArray_;
};

// One unshaded spectrum: "CALB", "AM,0", "RB,0" (text-transfer build: "ST", "AM,0", "DT,0"), the
// ".raw.txt" file, its latest copy and the run's log.
class oneShotMeasurement : public MeasurementWorker {
    Q_OBJECT
public:
    explicit oneShotMeasurement(Services services, ProgramDir dir = ProgramDir(), QObject* parent = nullptr)
        : MeasurementWorker(std::move(services), parent), dir_(std::move(dir)) {}

    void start();
    // The log path of the last run that got that far; empty before.
    QString LogFile() const;

signals:
    void updateLatestGraph();
    void finished();
    void nextMeasurementUpdate();

protected:
    void work() override;

private:
    void run();
    ExchangeResult commandExchange(const QString& command, ExpectedPixels pixels = {});

    ProgramDir dir_;
    QString logFile_;
    QStringList log_;
};

} // namespace fc::commands_instrument
