// The station's health as Prometheus reads it from node_exporter's textfile collector
// ("fieldconsole.prom", Prometheus text exposition format 0.0.4), and the counters that outlive a
// restart of the program (Settings/counters.txt, "key = value" lines like the settings file).
#pragma once

#include "base/directories.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace fc {

inline const QString kMetricsFileName = QStringLiteral("fieldconsole.prom");
inline const QString kCountersFile = folders::kSettings + QStringLiteral("/counters.txt");

// Counters keep counting across restarts, as Prometheus' rate() and increase() expect of a _total;
// a lost counters file starts them at 0 again, which those functions take as a reset.
struct HealthCounters {
    QMap<QString, quint64> measurements; // by result: "good", "suspect", "bad", "failed" (or "ok")
    quint64 uploadFailures = 0;
    // The last times of each, kept with the counters so a restart does not forget them (UTC).
    QDateTime lastMeasurement;
    QDateTime lastUploadSuccess;
    bool operator==(const HealthCounters&) const = default;
};
QByteArray countersBytes(const HealthCounters& counters);
HealthCounters parseCounters(const QByteArray& bytes);                     // unreadable values count from 0
HealthCounters readCounters(const ProgramDir& dir);                        // zeros when there is no file yet
void writeCounters(const ProgramDir& dir, const HealthCounters& counters); // throws FileError

struct StationHealth {
    QString version, dialect, station;
    bool kx929Connected = false;
    std::optional<bool> rsbConnected; // only while the band is used ("Run with RSB")
    bool scheduleActive = false;      // a scheduled run is on and today's measuring window is open
    qint64 scheduleIntervalSeconds = 0;
    QDateTime nextMeasurement; // UTC; invalid: none armed
    HealthCounters counters;   // with the last measurement that wrote its files, and the last upload
    qint64 uploadPendingFiles = 0;
    qint64 uploadPendingBytes = 0;
    QDateTime oldestPending; // UTC modification time of the oldest file waiting
    std::optional<qint64> diskFreeBytes;
};

// Times that never happened are written as 0, the convention of node_exporter's own timestamps.
QByteArray prometheusText(const StationHealth& health);

} // namespace fc
