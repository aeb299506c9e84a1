/*
 * Puts the station's health into text in two forms: a settings-style file of counters that can be
 * read back, and the Prometheus exposition, which is only written. countersBytes and parseCounters
 * share the key names and the rule that 0 stands for a time that never happened, so a change to
 * one needs the same change to the other. prometheusText builds its output through Exposition,
 * where a family must be opened before its samples are added.
 */
#include "logic/metricstext.h"

#include "base/preferences.h"
#include "base/runstate.h"

#include <QFileInfo>

namespace fc {

namespace {
// These names are what saved files hold: after a renaming, parseCounters would pass over the old
// lines and those counts would start from 0.
const QString kUploadFailuresKey = QStringLiteral("upload_failures");
const QString kMeasurementsPrefix = QStringLiteral("measurements_");
const QString kLastMeasurementKey = QStringLiteral("last_measurement");
const QString kLastUploadKey = QStringLiteral("last_upload_success");

// Label values: backslash, double quote and line feed escaped.
QString labelValue(const QString& text) {
    // The backslash must go first. For a"b the result is a\"b; were quotes replaced first, the
    // backslash just added would itself be doubled.
    QString out = text;
    out.replace(u'\\', QLatin1String("\\\\"))
        .replace(u'"', QLatin1String("\\\""))
        .replace(u'\n', QLatin1String("\\n"));
    return out;
}

// An invalid time becomes 0, and parseCounters turns 0 back into an invalid time. Fractions of a
// second are dropped.
qint64 seconds(const QDateTime& t) {
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

// Collects the text family by family. The name given to family() is remembered and starts each
// sample line until the next family() call.
class Exposition {
public:
    // %1 stands twice in the text, and the one name fills both the HELP and the TYPE line.
    void family(const char* name, const char* type, const char* help) {
        name_ = QString::fromLatin1(name);
        text_ += QStringLiteral("# HELP %1 %2\n# TYPE %1 %3\n")
                     .arg(name_, QLatin1String(help), QLatin1String(type));
    }
    // Labels go between the braces as they are, so their values must already have been through
    // labelValue. Without labels the braces are left out as well: "name 1", not "name{} 1".
    void sample(qint64 value, const QString& labels = {}) {
        text_ += name_ + (labels.isEmpty() ? QString() : u'{' + labels + u'}') + u' ' +
                 QString::number(value) + u'\n';
    }
    QByteArray bytes() const { return text_.toUtf8(); }

private:
    QString name_;
    QString text_;
};
} // namespace

// The map is ordered by key, so equal counters give equal bytes. A count of 12 good measurements
// becomes the line "measurements_good = 12", ended by CR LF.
QByteArray countersBytes(const HealthCounters& counters) {
    QByteArray bytes;
    for (auto it = counters.measurements.cbegin(); it != counters.measurements.cend(); ++it)
        bytes +=
            (kMeasurementsPrefix + it.key() + QStringLiteral(" = ") + QString::number(it.value())).toUtf8() +
            "\r\n";
    bytes +=
        (kUploadFailuresKey + QStringLiteral(" = ") + QString::number(counters.uploadFailures)).toUtf8() +
        "\r\n";
    bytes +=
        (kLastMeasurementKey + QStringLiteral(" = ") + QString::number(seconds(counters.lastMeasurement)))
            .toUtf8() +
        "\r\n";
    bytes += (kLastUploadKey + QStringLiteral(" = ") + QString::number(seconds(counters.lastUploadSuccess)))
                 .toUtf8() +
             "\r\n";
    return bytes;
}

HealthCounters parseCounters(const QByteArray& bytes) {
    HealthCounters counters;
    const QHash<QString, QString> table = parseSettingsText(bytes);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        bool ok = false;
        // A value that is not a whole number is skipped, which leaves that counter at its default
        // and still lets the other lines count.
        const quint64 value = it.value().toULongLong(&ok);
        if (!ok)
            continue;
        const auto time = [value] {
            return value > 0 ? QDateTime::fromSecsSinceEpoch(qint64(value), Qt::UTC) : QDateTime();
        };
        // Unknown keys are ignored. What follows the prefix is the result's name, so
        // "measurements_good" fills "good"; the bare prefix is refused because it would create a
        // counter without a name.
        if (it.key() == kUploadFailuresKey)
            counters.uploadFailures = value;
        else if (it.key() == kLastMeasurementKey)
            counters.lastMeasurement = time();
        else if (it.key() == kLastUploadKey)
            counters.lastUploadSuccess = time();
        else if (it.key().startsWith(kMeasurementsPrefix) && it.key().size() > kMeasurementsPrefix.size())
            counters.measurements.insert(it.key().mid(kMeasurementsPrefix.size()), value);
    }
    return counters;
}

// The missing file is caught here, before the read, so that a first start gives zeros.
HealthCounters readCounters(const ProgramDir& dir) {
    if (!QFileInfo::exists(dir.path(kCountersFile)))
        return {};
    return parseCounters(readProgramFile(dir, kCountersFile));
}

void writeCounters(const ProgramDir& dir, const HealthCounters& counters) {
    writeProgramFileAtomically(dir, kCountersFile, countersBytes(counters));
}

QByteArray prometheusText(const StationHealth& h) {
    Exposition e;
    e.family("fieldconsole_info", "gauge",
             "The program's version, its instrument dialect and the station name.");
    // The sample is a constant 1; the information is in the labels. All three texts go into a
    // single arg() call, so a station name that holds "%2" is not taken for a place marker.
    e.sample(1, QStringLiteral("version=\"%1\",dialect=\"%2\",station=\"%3\"")
                    .arg(labelValue(h.version), labelValue(h.dialect), labelValue(h.station)));
    e.family("fieldconsole_instrument_connected", "gauge",
             "1 while the instrument answers the connection poll; the band only while it is used.");
    e.sample(h.kx929Connected ? 1 : 0, QStringLiteral("instrument=\"kx929\""));
    // No sample is written while the band is not in use, which keeps "not used" apart from "used
    // but not answering" (0).
    if (h.rsbConnected)
        e.sample(*h.rsbConnected ? 1 : 0, QStringLiteral("instrument=\"rsb\""));
    e.family("fieldconsole_schedule_active", "gauge",
             "1 while a scheduled run is on and today's measuring window is open.");
    e.sample(h.scheduleActive ? 1 : 0);
    e.family("fieldconsole_schedule_interval_seconds", "gauge",
             "The scheduled run's interval (0: back to back).");
    e.sample(h.scheduleIntervalSeconds);
    e.family("fieldconsole_next_measurement_timestamp_seconds", "gauge",
             "When the next scheduled measurement starts (0: none armed).");
    e.sample(seconds(h.nextMeasurement));
    e.family("fieldconsole_last_measurement_timestamp_seconds", "gauge",
             "When the last measurement that wrote its files ended (0: none yet).");
    e.sample(seconds(h.counters.lastMeasurement));
    e.family("fieldconsole_measurements_total", "counter", "Measurements taken, by result.");
    // Each result is a sample of its own. Before the first measurement the family has its HELP and
    // TYPE lines but no samples.
    for (auto it = h.counters.measurements.cbegin(); it != h.counters.measurements.cend(); ++it)
        e.sample(static_cast<qint64>(it.value()), QStringLiteral("result=\"%1\"").arg(labelValue(it.key())));
    e.family("fieldconsole_upload_pending_files", "gauge", "Files not yet confirmed by the archive.");
    e.sample(h.uploadPendingFiles);
    e.family("fieldconsole_upload_pending_bytes", "gauge",
             "Bytes of the files not yet confirmed by the archive.");
    e.sample(h.uploadPendingBytes);
    e.family("fieldconsole_upload_oldest_pending_timestamp_seconds", "gauge",
             "Modification time of the oldest file waiting for upload (0: none waiting).");
    // The file count decides, so a time left in oldestPending after the queue has emptied is not
    // shown.
    e.sample(h.uploadPendingFiles > 0 ? seconds(h.oldestPending) : 0);
    e.family("fieldconsole_last_upload_success_timestamp_seconds", "gauge",
             "When rclone last finished a run without error (0: never).");
    e.sample(seconds(h.counters.lastUploadSuccess));
    e.family("fieldconsole_upload_failures_total", "counter", "rclone runs that failed or were killed.");
    e.sample(static_cast<qint64>(h.counters.uploadFailures));
    // The whole family is left out when the free space is unknown, since a 0 would read as a full
    // disk.
    if (h.diskFreeBytes) {
        e.family("fieldconsole_disk_free_bytes", "gauge",
                 "Free bytes on the program directory's file system.");
        e.sample(*h.diskFreeBytes);
    }
    return e.bytes();
}

} // namespace fc
