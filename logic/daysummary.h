// The daily summary: "Data/Summary/YYYYMMDD.csv", one row per measurement of a UTC day, in time order.
// RFC 4180, UTF-8, "." decimal point, CR LF, one header row; numbers in the program's number form, so
// a value read back is the value written. This file is the format's one home: it writes and reads it.
#pragma once

#include "base/directories.h"
#include "logic/qualitychecks.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace fc::summary {

// One measurement. An empty optional is an empty cell: the quantity does not apply.
struct Row {
    QDateTime timeUtc; // the measurement file's own Date and UTC_Time lines
    QString file;      // the spectrum file's name
    std::optional<quality::Kind> kind;
    std::optional<double> solarZenithDegrees;
    std::optional<double> ghi, dhi, dni, par; // W/m2
    std::optional<double> ppfd;               // umol m-2 s-1
    std::optional<double> apeGhi, apeDni;     // eV
    std::optional<quality::Range> apeRange;   // the wavelengths the APE used; not a column of the file
    std::optional<double> diffuseFraction;
    std::optional<double> exposureSeconds;
    std::optional<double> peakFraction;
    quality::Result result = quality::Result::Good;
    // With their reasons while measuring; a row read back from a file has each flag's general reason.
    QVector<quality::Flag> flags;

    QStringList flagNames() const;
    // Same cells (the flags compared by name).
    bool sameCells(const Row& other) const;
};

// "time_utc", "file", ... "flags": the header row.
const QStringList& columns();

// "20261216.csv" for a UTC day, and its path under the program directory.
QString dayFileName(const QDate& utcDay);
QString dayFilePath(const ProgramDir& dir, const QDate& utcDay);
// The day a summary file name stands for; nothing for another name.
std::optional<QDate> dayOfFileName(const QString& fileName);

// The whole file's bytes, rows sorted by time (stable).
QByteArray dayCsv(QVector<Row> rows);

// The rows of a file's bytes; nothing (and why in `problem`) when the text is not a summary table:
// another header, a row with another number of fields, or a cell that does not read.
std::optional<QVector<Row>> parseDayCsv(const QByteArray& bytes, QString* problem = nullptr);

// Reads a day file; nothing when it is missing or damaged (why in `problem`).
std::optional<QVector<Row>> readDayFile(const QString& path, QString* problem = nullptr);

// The same, row by row: each row handed to `take` as it is read (one Row, refilled), so a month of
// rows never stands in memory at once. False when the text is not a summary table (why in
// `problem`); the rows before the damage have been handed over by then.
using RowSink = std::function<void(const Row&)>;
bool streamDayCsv(const QByteArray& bytes, const RowSink& take, QString* problem = nullptr);
bool streamDayFile(const QString& path, const RowSink& take, QString* problem = nullptr);

// Writes the day file whole or not at all (QSaveFile), creating its folder; throws FileError.
void writeDayFile(const QString& path, const QVector<Row>& rows);

// `rows` with `row` in place of the row of the same file, or added.
QVector<Row> withRow(QVector<Row> rows, const Row& row);

} // namespace fc::summary
