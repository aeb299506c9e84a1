// From measurement files to summary rows: one file read, checked and summarised; a UTC day rebuilt
// from the measurement files that belong to it.
#pragma once

#include "logic/daysummary.h"
#include "logic/qualitychecks.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace fc::summary {

// A measurement file read for its summary: the measurement, or why it could not be read.
struct ReadMeasurement {
    std::optional<quality::Measurement> measurement;
    QDateTime timeUtc; // the header's, else the file name's stamp as local time, else invalid
    QString problem;
};
ReadMeasurement readMeasurement(const QString& fileName, const QByteArray& bytes);

// The row of one measurement file. `peakCounts`: the largest raw count of each spectrum taken,
// known only while measuring (the files do not hold counts). An unreadable file gives a `bad` row
// with the flag `unreadable` and the reason.
Row summarizeFile(const QString& path, const quality::Spectrum& extraterrestrial,
                  const std::vector<int>& peakCounts = {});
Row rowOf(const QString& fileName, const ReadMeasurement& read, const quality::Spectrum& extraterrestrial,
          const std::vector<int>& peakCounts = {});

// Whether a file name is a time-stamped measurement file ("20261216-001917.rsb.txt" or ".raw.txt"),
// not a latest copy.
bool isMeasurementFile(const QString& fileName);
// The local date of a measurement file name's stamp.
std::optional<QDate> stampDate(const QString& fileName);

// The time-stamped measurement files in `folder` whose UTC day may be `utcDay` (their local stamps
// lie within a day of it), sorted by name.
QStringList candidatesForDay(const QString& folder, const QDate& utcDay);

// The same for many days from one listing of the folder: a station's folder holds a month of
// measurements by the hundred thousand, and a range of days would otherwise list it three times a day.
class MeasurementFolder {
public:
    explicit MeasurementFolder(const QString& folder);
    QStringList candidatesForDay(const QDate& utcDay) const;

private:
    QDir dir_;
    QHash<QString, QStringList> byStamp_; // "yyyyMMdd" of the stamp -> names, sorted
};

// `fromFile` with what only a live measurement knew (the peak fraction and the exposure flags) taken
// from the row of the same file in `known`, if there is one.
Row keepLiveCells(Row fromFile, const QVector<Row>& known);

// The rows of the measurements of `utcDay` among `paths`, in time order. Rows already known for a
// file (`known`, e.g. the day file's) keep what only a live measurement knows: the peak fraction and
// the exposure flags.
QVector<Row> summarizeDay(const QDate& utcDay, const QStringList& paths,
                          const quality::Spectrum& extraterrestrial, const QVector<Row>& known = {});

// Whether the day file must be rebuilt: missing, damaged, or older than one of `paths`.
bool needsRebuild(const QString& dayFile, const QStringList& paths);
// The day file's rows when it need not be rebuilt, read once; nothing when it must be.
std::optional<QVector<Row>> upToDateRows(const QString& dayFile, const QStringList& paths);
// Whether the day file is there and no older than any of `paths`: all that decides a rebuild but
// whether its rows read.
bool writtenAfter(const QString& dayFile, const QStringList& paths);

} // namespace fc::summary
