#include "instrument/worker.h"

#include "instrument/exchange.h"
#include "instrument/measurementprogress.h"

#include <QMutexLocker>

namespace fc {

InstrumentWorker::InstrumentWorker(Services services, QObject* parent)
    : QObject(parent), services(std::move(services)) {
    // A notice reaches the GUI thread queued, and a queued call finds its arguments' types by name:
    // QString and bool are known to Qt from the start, the peak counts' QVector<int> only once
    // registered (without it filesWritten is dropped with a warning and no summary is made).
    qRegisterMetaType<QVector<int>>();
}

// Worker<T> has ended the run before T's members went; nothing may run on past this point.
InstrumentWorker::~InstrumentWorker() {
    thread_.wait();
}

bool InstrumentWorker::isRunning() const {
    return thread_.isRunning();
}

bool InstrumentWorker::wait(QDeadlineTimer deadline) {
    return thread_.wait(deadline);
}

WorkerResult InstrumentWorker::result() const {
    QMutexLocker lock(&mutex);
    return triple_;
}

void InstrumentWorker::launch() {
    thread_.wait();
    thread_.start();
}

void InstrumentWorker::setResult(const QString& response, bool errorFlag, const QString& detailedResponse) {
    QMutexLocker lock(&mutex);
    triple_ = {response, errorFlag, detailedResponse};
}

void InstrumentWorker::respond(const QString& response, bool errorFlag, const QString& detailedResponse) {
    setResult(response, errorFlag, detailedResponse);
    emit returnResponse(response, errorFlag, detailedResponse);
}

void InstrumentWorker::respond(const ExchangeResult& r) {
    respond(r.response, r.errorFlag, r.detailedResponse);
}

void MeasurementWorker::announce(const ProgressPoint& point) {
    progressPercentage_.store(point.percent);
    emit updateProgressWheel(point.percent, point.step);
}

} // namespace fc
