// The ground shared by the tests of the two measurement workers: a measurement station's program
// directory, the scripted line, a clock standing at 2026-03-07 14:05:09 UTC (15:05:09 local), and the
// worker's notifications as they arrive. A test class derives from it and calls setUpRun in init() and
// tearDownRun in cleanup().
#pragma once

#include "base/errorlog.h"
#include "instrument/worker.h"
#include "support/fakeclock.h"
#include "support/fakeserial.h"
#include "support/measurementstation.h"
#include "support/signallog.h"
#include "support/testprogramdir.h"

#include <QDeadlineTimer>

#include <memory>

namespace fc::test {

template <typename Measurement> class MeasurementFixture {
protected:
    using Worker = fc::Worker<Measurement>;

    void setUpRun() {
        dir = std::make_unique<TestProgramDir>();
        initMeasurementStation(dir->dir());
        line = std::make_unique<FakeLine>();
        log.clear();
    }
    void tearDownRun() {
        line.reset();
        dir.reset();
    }

    // The line, its pauses and the clock, as a worker is given them.
    Services services() {
        Services s;
        s.clock = &clock;
        return line->services(s);
    }

    // Every notification of `w`, in `log`.
    void record(Worker& w) {
        log.record(&w, &Worker::returnResponse, "returnResponse");
        log.record(&w, &Worker::updateProgressWheel, "updateProgressWheel");
        log.record(&w, &Worker::updateLatestGraph, "updateLatestGraph");
        log.record(&w, &Worker::finished, "finished");
        log.record(&w, &Worker::nextMeasurementUpdate, "nextMeasurementUpdate");
    }

    // Starts a run and waits for its end; false when it had not ended after 10 s.
    [[nodiscard]] static bool run(Worker& w) {
        w.start();
        return w.wait(QDeadlineTimer(10000));
    }
    // The same with the error log in the program directory, as "errorLog.log".
    [[nodiscard]] bool runLoggingErrors(Worker& w) {
        ErrorLog::configure(dir->path("errorLog.log"));
        const bool ended = run(w);
        ErrorLog::configure(QString());
        return ended;
    }

    std::unique_ptr<TestProgramDir> dir;
    std::unique_ptr<FakeLine> line;
    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9), Qt::UTC), 3600};
    SignalLog log;
};

} // namespace fc::test
