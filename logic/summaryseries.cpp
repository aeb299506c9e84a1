#include "logic/summaryseries.h"

#include "base/directories.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "logic/extraterrestrial.h"
#include "logic/measurementsummary.h"

#include <cmath>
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

} // namespace

QVector<summary::Row> dayRows(const ProgramDir& dir, const QDate& utcDay) {
    const QString dayFile = summary::dayFilePath(dir, utcDay);
    const QStringList paths = summary::candidatesForDay(dir.path(folders::kSpectra), utcDay);
    if (auto rows = summary::upToDateRows(dayFile, paths))
        return *rows;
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
        d.append(
            r.timeUtc.toSecsSinceEpoch(), resultOf(r.result), r.file, r.flagNames(),
            {cell(r.ghi), cell(r.dhi), cell(r.dni), cell(r.ppfd), cell(r.apeGhi), cell(r.diffuseFraction)});
    d.sortByTime();
    return d;
}

SeriesData loadSummaries(const ProgramDir& dir, const TimeFrame& frame) {
    return toSeries(frameRows(dir, frame));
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
