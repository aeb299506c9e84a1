// A station link for tests: replies come from a script, arrive queued on the event loop in the
// order a worker would send them, and every command and measurement start is recorded.
#pragma once

#include "instrument/stationlink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVector>

namespace fc::test {

class ScriptedStationLink final : public StationLink {
public:
    // Standing replies by command; `once` replies are used first, one per command sent.
    QHash<QString, WorkerResult> replies;
    QHash<QString, QList<WorkerResult>> once;
    QStringList coefficientTexts{"300.5", "1.25", "0.001", "-1e-06", "0", "0"};
    bool coefficientsFail = false;

    QStringList sent;                // every command, in order ("COEFFICIENTS" for the reader)
    QList<bool> measurementsStarted; // with or without the band
    MeasurementHandlers measurement; // handlers of the latest start
    bool measuring = false;
    int stopRequests = 0;
    int pending = 0;

    static WorkerResult ok(const QString& text) { return {text, false, QStringLiteral(" ")}; }
    static WorkerResult silent(const QString& text = QStringLiteral("KX-929 Comm Timeout Occurred.")) {
        return {text, true, QStringLiteral("No reply")};
    }

    bool anyRunning() const override { return pending > 0 || measuring; }
    bool measurementRunning() const override { return measuring; }
    bool commandsRunning() const override { return pending > 0; }
    void waitForMeasurement() override {}
    void waitForCommands() override {}

    void sendKx929(const QString& command, ReplyHandler done) override { deliver(command, std::move(done)); }
    void sendRsb(const QString& command, ReplyHandler done) override { deliver(command, std::move(done)); }

    void readCoefficients(CoefficientHandler done) override {
        sent << QStringLiteral("COEFFICIENTS");
        ++pending;
        ++queued;
        QTimer::singleShot(0, &context, [this, done = std::move(done)] {
            --pending;
            --queued;
            QStringList array = coefficientTexts;
            array << coefficientTexts.join(u',');
            if (coefficientsFail)
                done({}, {QStringLiteral("KX-929 Comm Timeout Occurred."), true, QString()});
            else
                done(array, ok(coefficientTexts.last()));
        });
    }

    void startMeasurement(bool withBand, MeasurementHandlers handlers) override {
        measurementsStarted << withBand;
        measurement = std::move(handlers);
        measuring = true;
    }

    // Ends the running measurement as a worker would: the notice of its written file when
    // `writtenFile` is given, a status text, new data, `finished`, and the next-measurement notice
    // unless it failed or was stopped. `unexpected` sends `finished` only (after the file's notice).
    enum class End { Good, Failed, Unexpected };
    void endMeasurement(End how, const QString& writtenFile = QString(),
                        const QVector<int>& peakCounts = {}) {
        const MeasurementHandlers h = measurement;
        const bool stopped = stopRequests > 0;
        ++queued;
        QTimer::singleShot(0, &context, [this, h, how, stopped, writtenFile, peakCounts] {
            --queued;
            measuring = false;
            if (!writtenFile.isEmpty() && h.filesWritten)
                h.filesWritten(writtenFile, peakCounts);
            if (how == End::Good && h.returnResponse)
                h.returnResponse({QStringLiteral("Measurement complete."), false, QString()});
            if (how == End::Failed && h.returnResponse)
                h.returnResponse(
                    {QStringLiteral("KX-929 Timeout Occurred."), true, QStringLiteral("No reply")});
            if (how == End::Good && h.newData)
                h.newData();
            // A worker posts both notices before the GUI thread handles either.
            const auto post = [this](std::function<void()> f) {
                ++queued;
                QMetaObject::invokeMethod(
                    &context,
                    [this, f = std::move(f)] {
                        --queued;
                        f();
                    },
                    Qt::QueuedConnection);
            };
            if (h.finished)
                post(h.finished);
            if (how == End::Good && !stopped && h.nextMeasurement)
                post(h.nextMeasurement);
        });
    }

    void stopMeasurement() override { ++stopRequests; }
    void stopSingleSpectrum() override {}
    void stopAllForClose() override {}

    // Runs the event loop until everything this link has queued is delivered and the window has
    // answered all of it: two passes in a row with nothing queued and nothing new sent, started or
    // stopped (the second pass runs what a handler left on a zero timer). A check that something
    // did NOT happen means something only after this; false when it never got quiet.
    [[nodiscard]] bool settle(int timeoutMs = 10000) {
        const auto activity = [this] { return sent.size() + measurementsStarted.size() + stopRequests; };
        const QDeadlineTimer deadline(timeoutMs);
        for (int quietPasses = 0; quietPasses < 2;) {
            if (deadline.hasExpired())
                return false;
            const auto before = activity();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            quietPasses = (queued == 0 && activity() == before) ? quietPasses + 1 : 0;
        }
        return true;
    }

private:
    // Receiver of every delivery, as in the program's own link: what is still queued when the link
    // goes (with its window, at the end of a test) is dropped, not handed to a window that is gone.
    QObject context;
    int queued = 0; // deliveries and notices on the event loop, not yet handed over

    void deliver(const QString& command, ReplyHandler done) {
        sent << command;
        WorkerResult r = silent();
        if (auto it = once.find(command); it != once.end() && !it->isEmpty())
            r = it->takeFirst();
        else if (replies.contains(command))
            r = replies.value(command);
        else if (command.startsWith(u'#'))
            r = ok(QStringLiteral("OK"));
        ++pending;
        ++queued;
        QTimer::singleShot(0, &context, [this, r, done = std::move(done)] {
            --pending;
            --queued;
            done(r);
        });
    }
};

} // namespace fc::test
