/*
 * Joins the archive uploader to the health metrics and reports both to the window. Settings reach
 * the two through apply(); the uploader's state changes and a one-minute timer run publish(),
 * which notifies the metrics and emits a fresh archive status. The health record is put together
 * on demand from the window's probe, the settings and the uploader.
 */
#include "app/stationnetwork.h"

#include "base/dialect.h"
#include "buildconfig.h"

#include <QSysInfo>

namespace fc {

// The metrics callback calls health(), which reads uploader_; that member is declared before
// metrics_ and so is constructed first.
StationNetwork::StationNetwork(ProgramDir dir, const Clock& clock, WindowProbe probe, UploaderOptions options,
                               QObject* parent)
    : QObject(parent), dir_(dir), clock_(clock), probe_(std::move(probe)),
      uploader_(dir, clock, std::move(options), this), metrics_(
                                                           dir, [this] { return health(); }, this) {
    uploader_.setLastSuccess(metrics_.counters().lastUploadSuccess);
    connect(&uploader_, &ArchiveUploader::stateChanged, this, &StationNetwork::publish);
    connect(&uploader_, &ArchiveUploader::runSucceeded, &metrics_, &HealthMetrics::uploadSucceeded);
    connect(&uploader_, &ArchiveUploader::runFailed, &metrics_, [this] { metrics_.countUploadFailure(); });
    connect(&ageTimer_, &QTimer::timeout, this, &StationNetwork::publish);
    ageTimer_.start(std::chrono::minutes(1));
}

void StationNetwork::start() {
    apply(readNetworkSettings(dir_));
}

QString StationNetwork::stationName() const {
    return effectiveStationName(settings_, QSysInfo::machineHostName());
}

void StationNetwork::apply(const NetworkSettings& settings) {
    // Stored first because stationName() below reads settings_.
    settings_ = settings;
    metrics_.setFolder(settings.metricsFolder);
    uploader_.configure(settings, stationName());
}

void StationNetwork::measurementStarting() {
    uploader_.setHeld(true);
}

void StationNetwork::measurementEnded(const QString& result) {
    // An empty result skips only the count; the uploader is still released below.
    if (!result.isEmpty())
        metrics_.countMeasurement(result, clock_.utcNow());
    // Lifts the hold set by measurementStarting() before the uploader hears of new files.
    uploader_.setHeld(false);
    uploader_.filesWritten();
}

void StationNetwork::uploadNow() {
    uploader_.uploadNow();
}

void StationNetwork::windowChanged() {
    metrics_.changed();
}

ArchiveStatus StationNetwork::archiveStatus() const {
    return fc::archiveStatus(uploader_.state(), clock_.utcNow());
}

StationHealth StationNetwork::health() const {
    // Calling an empty std::function throws, so without a probe the window's fields keep their
    // defaults.
    const WindowHealth w = probe_ ? probe_() : WindowHealth{};
    StationHealth h;
    h.version = QString::fromLatin1(kVersion);
    h.dialect = textTransfer() ? QStringLiteral("text-transfer") : QStringLiteral("standard");
    h.station = stationName();
    h.kx929Connected = w.kx929Connected;
    h.rsbConnected = w.rsbConnected;
    h.scheduleActive = w.scheduleActive;
    h.scheduleIntervalSeconds = w.scheduleIntervalSeconds;
    h.nextMeasurement = w.nextMeasurement;
    h.uploadPendingFiles = uploader_.state().pendingFiles;
    h.uploadPendingBytes = uploader_.pendingBytes();
    h.oldestPending = uploader_.oldestPending();
    return h;
}

void StationNetwork::publish() {
    metrics_.changed();
    Q_EMIT archiveStatusChanged(archiveStatus());
}

} // namespace fc
