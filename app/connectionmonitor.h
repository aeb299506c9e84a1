// The connection monitor: the poll, recognition of the spectroradiometer, and bringing the shadow
// band's GPS mode, location and clock in line with the settings. What a reply leads to is decided by
// the monitor's rules (logic/monitor_rules.h); the monitor sends the commands and carries it out.
//
// The window keeps the link's named flags (`kx929Connected`, `commInProgressFlag`,
// `rsbConnectedFlag`), the band's last replies, the poll timer and the widgets the monitor writes; the
// monitor keeps what only it needs (how the current band check is going and when the band was last
// confirmed). It meets the run scheduler only through the window's operations
// (`nextMeasurementUpdate`, `startMeasurement`, ...).
#pragma once

#include "logic/monitor_rules.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class FieldConsole;

namespace fc {

class ConnectionMonitor : public QObject {
public:
    explicit ConnectionMonitor(FieldConsole& window);

    // Starts (or restarts) the poll timer when a port is configured.
    void startPoll();
    void commStatusUpdate();
    void kx929CommUpdate(const WorkerResult& reply);
    void getInstrumentInfo();
    void serialNoUpdate(const WorkerResult& reply);
    void firmwareVersUpdate(const WorkerResult& reply);
    void getKX929Coefficients(const QStringList& coeffArray, const WorkerResult& reply);
    void rsbCommUpdateInit();
    void rsbCommUpdate(const WorkerResult& reply);
    void checkRSBSettings(const QString& response);
    void rsbLocationUpdateInit();
    void rsbTimeUpdateInit(bool errorFlag);
    void updateLocalSettings();
    void updateRSBSettings();
    void updateRSBTime();
    void set_RSB_TimeChange();

private:
    // A reply that arrives after a measurement took the line over is out of date.
    bool measurementOwnsLink() const;
    // Sends one of the band check's reads and notes it in RSB_Command; the reply goes to rsbCommUpdate.
    void queryBand(BandQuery query);
    void bandCheckFailed();
    // The configured port is among the ports the system lists.
    bool portPresent() const;
    // A poll failed because the port is gone; and the first good reply after it.
    void portLost(bool runInProgress);
    void portAnswers();

    FieldConsole& w_;
    int rsbClockWrites_ = 0;   // clock writes in the current band check
    int failedBandChecks_ = 0; // band checks failed in a row
    QDateTime rsbVerifiedAt_;  // when the band's GPS mode, location and clock were last confirmed
    QString portNotice_;       // the missing port's notice, while the header shows it
};

} // namespace fc
