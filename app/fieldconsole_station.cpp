// The window's run and monitor operations. Each is carried out by the object that holds its state:
// the run scheduler or the connection monitor. The two reach each other through these operations
// only, so neither depends on the other's state.
#include "app/connectionmonitor.h"
#include "app/fieldconsole.h"
#include "app/runscheduler.h"

// ---- Run scheduler
void FieldConsole::startMeasurement() {
    // The forwarders here use scheduler_ and monitor_ without a null test, so both objects have to
    // exist before anything can call these operations.
    scheduler_->startMeasurement();
}
void FieldConsole::nextMeasurementUpdate() {
    scheduler_->nextMeasurementUpdate();
}
void FieldConsole::oneshotMeasurement() {
    scheduler_->oneshotMeasurement();
}
// The scheduler compares startTime with the UTC clock and stops the countdown timer once that
// moment is reached.
void FieldConsole::dashWaitTimeUpdate(const QDateTime& startTime) {
    scheduler_->dashWaitTimeUpdate(startTime);
}
// The reference is to the scheduler's own summariser, the one that new measurement files are added
// to, so it must not be kept beyond the scheduler's life.
fc::Summariser& FieldConsole::summariser() {
    return scheduler_->summariser();
}
// This resets the button and inputs after a run, then comes back through startPoll to resume the
// monitor's polling.
void FieldConsole::enableStart() {
    scheduler_->enableStart();
}
void FieldConsole::cancelSerDirectRun() {
    scheduler_->cancelSerDirectRun();
}
void FieldConsole::clearPreviousRun() {
    scheduler_->clearPreviousRun();
}
// Start-up uses this with ClearPrevious after an interrupted run, so that the first click clears
// the old run instead of starting one.
void FieldConsole::setRunButtonAction(fc::RunButtonAction action) {
    scheduler_->setRunButtonAction(action);
}

// ---- Connection monitor
void FieldConsole::startPoll() {
    // The scheduler calls this between measurements and after a run, since it stops the connection
    // timer before it measures.
    monitor_->startPoll();
}
void FieldConsole::commStatusUpdate() {
    monitor_->commStatusUpdate();
}
void FieldConsole::kx929CommUpdate(const fc::WorkerResult& reply) {
    monitor_->kx929CommUpdate(reply);
}
void FieldConsole::getInstrumentInfo() {
    monitor_->getInstrumentInfo();
}
void FieldConsole::serialNoUpdate(const fc::WorkerResult& reply) {
    monitor_->serialNoUpdate(reply);
}
void FieldConsole::firmwareVersUpdate(const fc::WorkerResult& reply) {
    monitor_->firmwareVersUpdate(reply);
}
void FieldConsole::getKX929Coefficients(const QStringList& coeffArray, const fc::WorkerResult& reply) {
    monitor_->getKX929Coefficients(coeffArray, reply);
}
void FieldConsole::rsbCommUpdateInit() {
    monitor_->rsbCommUpdateInit();
}
void FieldConsole::rsbCommUpdate(const fc::WorkerResult& reply) {
    monitor_->rsbCommUpdate(reply);
}
void FieldConsole::checkRSBSettings(const QString& response) {
    monitor_->checkRSBSettings(response);
}
void FieldConsole::rsbLocationUpdateInit() {
    monitor_->rsbLocationUpdateInit();
}
void FieldConsole::rsbTimeUpdateInit(bool errorFlag) {
    monitor_->rsbTimeUpdateInit(errorFlag);
}
void FieldConsole::updateLocalSettings() {
    monitor_->updateLocalSettings();
}
void FieldConsole::updateRSBSettings() {
    monitor_->updateRSBSettings();
}
void FieldConsole::updateRSBTime() {
    monitor_->updateRSBTime();
}
void FieldConsole::set_RSB_TimeChange() {
    monitor_->set_RSB_TimeChange();
}
