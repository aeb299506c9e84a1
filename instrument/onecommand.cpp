/*
 * Hands one command to the worker's thread, runs it as a single exchange and signals the outcome.
 */
#include "instrument/onecommand.h"

#include <QMutexLocker>

namespace fc {

void OneCommandWorker::start(const QString& command) {
    // Otherwise a run still under way could pick up the new command.
    wait();
    {
        QMutexLocker lock(&mutex);
        command_ = command;
    }
    launch();
}

QString OneCommandWorker::command() const {
    QMutexLocker lock(&mutex);
    return command_;
}

void OneCommandWorker::work() {
    emit busy();
    const ExchangeResult r = exchange(services, variant_, command());
    respond(r);
    emit notBusy(r.response, r.errorFlag, r.detailedResponse);
}

} // namespace fc
