// The station's side of a group's network, as the window owns it: the settings of network.txt, the
// uploader that sends the files to the archive, and the health file Prometheus reads. The window
// tells it when a measurement ends and when its own state changes; it tells the window what the
// "Archive" status row shows.
#pragma once

#include "app/archiveuploader.h"
#include "app/healthmetrics.h"
#include "base/clock.h"
#include "base/directories.h"
#include "logic/networksettings.h"
#include "logic/uploadplan.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace fc {

// What only the window knows.
struct WindowHealth {
    bool kx929Connected = false;
    std::optional<bool> rsbConnected; // while the band is used
    bool scheduleActive = false;
    qint64 scheduleIntervalSeconds = 0;
    QDateTime nextMeasurement;
};

class StationNetwork : public QObject {
    Q_OBJECT
public:
    using WindowProbe = std::function<WindowHealth()>;
    StationNetwork(ProgramDir dir, const Clock& clock, WindowProbe probe, UploaderOptions options = {},
                   QObject* parent = nullptr);

    // Reads network.txt (the defaults when there is none) and starts: a first upload, the health file.
    void start();
    const NetworkSettings& settings() const { return settings_; }
    QString stationName() const;
    // After the settings page has written network.txt.
    void apply(const NetworkSettings& settings);

    // A measurement begins: no upload starts while it writes its files.
    void measurementStarting();
    // A measurement has ended: its summary's result ("good", "suspect", "bad"), or "failed" when it
    // wrote no file (empty: stopped, not counted); its files, if any, go up.
    void measurementEnded(const QString& result);
    void uploadNow();
    // The window's part of the health changed (instrument found or lost, a run started or stopped).
    void windowChanged();

    ArchiveStatus archiveStatus() const;
    ArchiveUploader& uploader() { return uploader_; }
    HealthMetrics& metrics() { return metrics_; }

Q_SIGNALS:
    void archiveStatusChanged(const fc::ArchiveStatus& status);

private:
    StationHealth health() const;
    void publish();

    ProgramDir dir_;
    const Clock& clock_;
    WindowProbe probe_;
    NetworkSettings settings_;
    ArchiveUploader uploader_;
    HealthMetrics metrics_;
    QTimer ageTimer_; // "Uploaded 2 min ago" grows older
};

} // namespace fc
