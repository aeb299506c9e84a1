#include "logic/summaryseries.h"

#include "base/directories.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "logic/extraterrestrial.h"
#include "logic/measurementsummary.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace fc::series {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double cell(const std::optional<double>& v) {
    return v ? *v : kNaN;
}

Result resultOf(quality::Result r) {
    switch (r) {
    case quality::Result::Good:
        return Result::Good;
    case quality::Result::Suspect:
        return Result::Suspect;
    case quality::Result::Bad:
        return Result::Bad;
    }
    return Result::Bad;
}

void appendRow(SeriesData& d, const summary::Row& r) {
    d.append(r.timeUtc.toSecsSinceEpoch(), resultOf(r.result), r.file, r.flagNames(),
             {cell(r.ghi), cell(r.dhi), cell(r.dni), cell(r.ppfd), cell(r.apeGhi), cell(r.diffuseFraction)});
}

// The rows a rebuild of the day makes from its measurement files (and writes); `known` when it fails.
QVector<summary::Row> rebuilt(const ProgramDir& dir, const QDate& utcDay, const QString& dayFile,
                              const QStringList& paths) {
    const QVector<summary::Row> known = summary::readDayFile(dayFile).value_or(QVector<summary::Row>());
    if (paths.isEmpty() && known.isEmpty())
        return {}; // nothing measured that day: no file to write
    try {
        const QVector<summary::Row> rows =
            summary::summarizeDay(utcDay, paths, quality::loadExtraterrestrial(dir), known);
        summary::writeDayFile(dayFile, rows);
        return rows;
    } catch (const std::exception& e) {
        // The view still shows what it can; the next look tries the rebuild again.
        ErrorLog::warning(QStringLiteral("the summary of %1 could not be rebuilt: %2")
                              .arg(utcDay.toString(Qt::ISODate), errorText(e)));
        return known;
    }
}

// The rows of one UTC day (dayRows's rule) handed to `take` in time order, read straight from the day
// file when it need not be rebuilt. Rows handed over from a day file found damaged further on are
// withdrawn by `discard` before the rebuilt ones follow.
void eachDayRow(const ProgramDir& dir, const summary::MeasurementFolder& measurements, const QDate& utcDay,
                const summary::RowSink& take, const std::function<void()>& discard) {
    const QString dayFile = summary::dayFilePath(dir, utcDay);
    const QStringList paths = measurements.candidatesForDay(utcDay);
    if (summary::writtenAfter(dayFile, paths)) {
        if (summary::streamDayFile(dayFile, take))
            return;
        discard();
    }
    for (const summary::Row& r : rebuilt(dir, utcDay, dayFile, paths))
        take(r);
}

} // namespace

QVector<summary::Row> dayRows(const ProgramDir& dir, const QDate& utcDay) {
    QVector<summary::Row> rows;
    eachDayRow(
        dir, summary::MeasurementFolder(dir.path(folders::kSpectra)), utcDay,
        [&rows](const summary::Row& r) { rows.append(r); }, [&rows] { rows.clear(); });
    return rows;
}

QVector<summary::Row> frameRows(const ProgramDir& dir, const TimeFrame& frame) {
    QVector<summary::Row> out;
    for (const QDate& day : frame.utcDates())
        for (const summary::Row& r : dayRows(dir, day))
            if (frame.contains(r.timeUtc.toSecsSinceEpoch()))
                out.append(r);
    return out;
}

SeriesData toSeries(const QVector<summary::Row>& rows) {
    SeriesData d;
    for (const summary::Row& r : rows)
        appendRow(d, r);
    d.sortByTime();
    return d;
}

SeriesData loadSummaries(const ProgramDir& dir, const TimeFrame& frame) {
    // Day by day, row by row into the columns: a month never stands as rows at once.
    SeriesData d;
    const QVector<QDate> days = frame.utcDates();
    const summary::MeasurementFolder measurements(dir.path(folders::kSpectra));
    for (int k = 0; k < days.size(); ++k) {
        const int before = d.size();
        eachDayRow(
            dir, measurements, days.at(k),
            [&d, &frame](const summary::Row& r) {
                if (frame.contains(r.timeUtc.toSecsSinceEpoch()))
                    appendRow(d, r);
            },
            [&d, before] { d.truncate(before); });
        // Room for the days still to come as full as this one: the columns grow a few times, not
        // day by day.
        d.reserve((d.size() - before) * (int(days.size()) - k - 1));
    }
    d.sortByTime();
    return d;
}

QByteArray rowsCsv(const ProgramDir& dir, const TimeFrame& frame, qint64 fromUtc, qint64 toUtc) {
    QVector<summary::Row> shown;
    for (const summary::Row& r : frameRows(dir, frame)) {
        const qint64 t = r.timeUtc.toSecsSinceEpoch();
        if (t >= fromUtc && t <= toUtc)
            shown.append(r);
    }
    return summary::dayCsv(shown);
}

} // namespace fc::series
