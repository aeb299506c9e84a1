/*
 * Gathers the station's counters, the probe's view and the free disk space into one metrics text.
 * A counted event updates the counters, stores them through persist and then asks changed for a
 * metrics write, which happens at once or is put off. Both timers and changed end in writeNow.
 */
#include "app/healthmetrics.h"

#include "base/errorlog.h"
#include "base/runstate.h"

#include <QStorageInfo>

namespace fc {

HealthMetrics::HealthMetrics(ProgramDir dir, Probe probe, QObject* parent)
    : QObject(parent), dir_(std::move(dir)), probe_(std::move(probe)) {
    try {
        // If this throws, the counters keep their initial values and the station still starts.
        counters_ = readCounters(dir_);
    } catch (const std::exception& e) {
        ErrorLog::warning(QString::fromUtf8(e.what()));
    }
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &HealthMetrics::writeNow);
    connect(&periodic_, &QTimer::timeout, this, &HealthMetrics::writeNow);
    periodic_.start(kShortestInterval);
}

void HealthMetrics::setFolder(const QString& folder) {
    folder_ = folder;
    // A new folder gets its own first warning, even if the previous one had already failed.
    folderFailureLogged_ = false;
    changed();
}

QString HealthMetrics::filePath() const {
    return folder_.isEmpty() ? dir_.path(kMetricsFileName) : ProgramDir(folder_).path(kMetricsFileName);
}

void HealthMetrics::countMeasurement(const QString& result, const QDateTime& utc) {
    ++counters_.measurements[result];
    counters_.lastMeasurement = utc;
    persist();
}

void HealthMetrics::countUploadFailure() {
    ++counters_.uploadFailures;
    persist();
}

void HealthMetrics::uploadSucceeded(const QDateTime& utc) {
    counters_.lastUploadSuccess = utc;
    persist();
}

void HealthMetrics::persist() {
    try {
        // If this fails, the new values stay in memory and the next counted event writes the full
        // set again.
        writeCounters(dir_, counters_);
    } catch (const std::exception& e) {
        ErrorLog::warning(QString::fromUtf8(e.what()));
    }
    changed();
}

void HealthMetrics::changed() {
    if (pending_.isActive())
        return;
    const auto since = std::chrono::milliseconds(sinceWrite_.isValid() ? sinceWrite_.elapsed() : 0);
    // With the last write 3 s ago the change waits 7 s, and changes that arrive meanwhile join
    // that write.
    if (!sinceWrite_.isValid() || since >= kShortestInterval)
        writeNow();
    else
        pending_.start(kShortestInterval - since);
}

void HealthMetrics::writeNow() {
    pending_.stop();
    // The spacing runs from the attempt and not from its success, so changes cannot hammer a
    // folder that fails.
    sinceWrite_.start();
    StationHealth health = probe_ ? probe_() : StationHealth{};
    // This replaces any counters the probe may have filled in.
    health.counters = counters_;
    // Free space is that of the program directory, even when the metrics go to another folder.
    const QStorageInfo storage(dir_.root());
    if (storage.isValid())
        health.diskFreeBytes = storage.bytesAvailable();
    const QString folder = folder_.isEmpty() ? dir_.root() : folder_;
    try {
        writeProgramFileAtomically(ProgramDir(folder), kMetricsFileName, prometheusText(health));
        folderFailureLogged_ = false;
    } catch (const std::exception& e) {
        // Once per folder: a missing metrics folder would otherwise fill the log every 10 s.
        if (!folderFailureLogged_)
            ErrorLog::warning(QString::fromUtf8(e.what()));
        folderFailureLogged_ = true;
    }
}

} // namespace fc
