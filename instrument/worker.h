// The common frame of the instrument workers: a thread of their own, one run at a time, the result
// triple held under a lock, and the atomic stop flag. The worker object itself lives on the thread that
// created it (the GUI thread), so its notifications reach receivers there queued and in order.
//
// A worker object is always made as a Worker<T> (below), which ends a run in progress before any
// member of T goes; a worker class needs no destructor of its own.
#pragma once

#include "instrument/services.h"
#include "logic/workerresult.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <functional>

namespace fc {

struct ExchangeResult;
struct ProgressPoint;

class InstrumentWorker : public QObject {
    Q_OBJECT
public:
    // The run talks over the line and reads the clock of `services`.
    explicit InstrumentWorker(Services services, QObject* parent = nullptr);
    ~InstrumentWorker() override;

    bool isRunning() const;
    // Blocks the calling thread until the run in progress (if any) has ended.
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Asks a stoppable worker to end at its next check; the exchange in progress runs to its end.
    void stop() { exitFlag.store(true); }
    bool stopRequested() const { return exitFlag.load(); }

    WorkerResult result() const;

signals:
    // Every worker's status and reply texts; the triple is set before it is emitted.
    void returnResponse(QString response, bool errorFlag, QString detailedResponse);

protected:
    // Starts `work` on the worker's thread after the previous run has ended.
    void launch();
    virtual void work() = 0;

    void setResult(const QString& response, bool errorFlag, const QString& detailedResponse);
    // Sets the triple and emits `returnResponse` with it.
    void respond(const QString& response, bool errorFlag, const QString& detailedResponse);
    void respond(const ExchangeResult& r);
    // A status text of a measurement: no detail.
    void report(const QString& status, bool errorFlag = false) { respond(status, errorFlag, QString()); }

    const Services services;
    std::atomic_bool exitFlag{false};
    mutable QMutex mutex;

private:
    // Only Worker<T> overrides it: a worker class that is not wrapped cannot be made.
    virtual void endsRunBeforeMembersGo() = 0;

    class Thread : public QThread {
    public:
        explicit Thread(InstrumentWorker* owner) : owner_(owner) {}

    protected:
        void run() override { owner_->work(); }

    private:
        InstrumentWorker* owner_;
    };

    WorkerResult triple_;
    Thread thread_{this};
};

// A worker object as it is made. Its destructor runs before any member of T is destroyed: it asks a run
// in progress to stop at its next check and waits for it, so the run never touches a member that has
// gone (a run that outlived its members would crash the program at exit).
template <typename T> class Worker final : public T {
public:
    using T::T;
    ~Worker() override {
        this->stop();
        this->wait();
    }

private:
    void endsRunBeforeMembersGo() final {}
};

// The two measurement workers: an instrument worker that also tells how far its run has got.
class MeasurementWorker : public InstrumentWorker {
    Q_OBJECT
public:
    using InstrumentWorker::InstrumentWorker;

    // The value of the last progress notification of the current or last run.
    int progressPercentage() const { return progressPercentage_.load(); }

signals:
    // At the start of every step of a run, and 100 once a run has done all of them.
    void updateProgressWheel(int percentage, QString step);
    // The time-stamped spectrum file and its latest copy are written: the file's path and the largest
    // raw count of each spectrum taken (none in the text-transfer build, which reads no counts). For
    // the measurement's summary; connected once, beside the notifications that are rebound per run.
    void filesWritten(QString spectrumPath, QVector<int> peakCounts);

protected:
    void announce(const ProgressPoint& point);
    void resetProgress() { progressPercentage_.store(0); }

private:
    std::atomic_int progressPercentage_{0};
};

} // namespace fc
