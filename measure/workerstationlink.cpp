// The program's link to the instruments: the five worker objects, created once with the window.
#include "app/directories.h"
#include "measure/stationlink.h"

#include <memory>

namespace {
// Until the instrument workers are part of the program every exchange reports a silent line.
class SilentStationLink final : public fc::StationLink {
public:
    bool anyRunning() const override { return false; }
    bool measurementRunning() const override { return false; }
    bool commandsRunning() const override { return false; }
    void waitForMeasurement() override {}
    void waitForCommands() override {}
    void sendKx929(const QString&, ReplyHandler done) override {
        done({QStringLiteral("KX-929 Comm Timeout Occurred."), true, QString()});
    }
    void sendRsb(const QString&, ReplyHandler done) override {
        done({QStringLiteral("RSB Comm Timeout Occurred."), true, QString()});
    }
    void readCoefficients(CoefficientHandler done) override { done({}, {QString(), true, QString()}); }
    void startMeasurement(bool, MeasurementHandlers handlers) override {
        if (handlers.finished)
            handlers.finished();
    }
    void stopMeasurement() override {}
    void stopSingleSpectrum() override {}
    void stopAllForClose() override {}
};
} // namespace

std::unique_ptr<fc::StationLink> makeWorkerStationLink(const fc::ProgramDir&) {
    return std::make_unique<SilentStationLink>();
}
