// Writes the station's health for node_exporter's textfile collector: "fieldconsole.prom" in the
// metrics folder, replaced atomically (a scrape never reads half a file), whenever something changes
// but at most once per 10 s, and every 10 s for the free disk space. Keeps the counters, which
// survive a restart in Settings/counters.txt.
#pragma once

#include "base/directories.h"
#include "logic/metricstext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace fc {

class HealthMetrics : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kShortestInterval{10};

    // `probe` gives what the window knows (instruments, schedule, upload backlog); the counters and
    // the disk space are added here.
    using Probe = std::function<StationHealth()>;
    HealthMetrics(ProgramDir dir, Probe probe, QObject* parent = nullptr);

    // Empty: the program directory. The file is written there from now on.
    void setFolder(const QString& folder);
    QString filePath() const;

    const HealthCounters& counters() const { return counters_; }
    // One measurement ended with `result` ("good", "suspect", "bad", "failed"; or "ok").
    void countMeasurement(const QString& result, const QDateTime& utc);
    void countUploadFailure();
    void uploadSucceeded(const QDateTime& utc);

    // Something the probe reports has changed.
    void changed();
    void writeNow();

private:
    void persist();

    ProgramDir dir_;
    Probe probe_;
    QString folder_;
    HealthCounters counters_;
    QTimer periodic_;
    QTimer pending_;
    QElapsedTimer sinceWrite_;
    bool folderFailureLogged_ = false;
};

} // namespace fc
