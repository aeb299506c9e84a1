// The day view's measurements from the daily summary files: each UTC day of a frame read, or rebuilt
// from its measurement files first when its file is missing, damaged or older than one of them (the
// summary module's rule, `summary::needsRebuild`), and the rows as series columns.
#pragma once

#include "base/directories.h"
#include "logic/daysummary.h"
#include "logic/seriesmodel.h"

#include <QByteArray>
#include <QDate>
#include <QVector>

namespace fc::series {

// The rows of one UTC day, in time order. A day file that must be rebuilt is made anew from the
// measurement files and written (whole or not at all); rows the old file held for a file keep what
// only a live measurement knew. A rebuild that fails (the file cannot be written, the reference
// spectrum cannot be read) is logged and the old file's rows, if any, are given.
QVector<summary::Row> dayRows(const ProgramDir& dir, const QDate& utcDay);

// The rows of every UTC day the frame needs (the frame's own moments only), in time order.
QVector<summary::Row> frameRows(const ProgramDir& dir, const TimeFrame& frame);

// Rows as series columns: GHI, DHI, DNI, PPFD, the APE of the global spectrum and the diffuse
// fraction, NaN where a row leaves the cell empty.
SeriesData toSeries(const QVector<summary::Row>& rows);

// What the day view shows for a frame.
SeriesData loadSummaries(const ProgramDir& dir, const TimeFrame& frame);

// The frame's rows from `fromUtc` up to and including `toUtc` as a summary table, in the daily
// summary file's own format.
QByteArray rowsCsv(const ProgramDir& dir, const TimeFrame& frame, qint64 fromUtc, qint64 toUtc);

} // namespace fc::series
