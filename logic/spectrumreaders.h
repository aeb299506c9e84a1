// Readers that turn measurement files into curve columns: ".rsb.txt" (shadow band) and ".raw.txt"
// (single spectrum). They read only the data block; header lines are skipped, not interpreted.
#pragma once

#include "logic/plotcolumn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace fc {

// The six columns of a shadow band file, in file order. DNI, the last field, keeps its line end
// ("\n"); it still reads as a number. `lines` holds the file line (from 1) of each entry.
struct RsbColumns {
    PlotColumn wavelength, ghi, dhiMinus, dhi, dhiPlus, dni;
    QVector<int> lines;
};

// Wavelength and irradiance of a single-spectrum file, both as the file writes them (W/m2/um, the unit
// of the file's column header and of every curve's axis).
struct RawColumns {
    PlotColumn wavelength, irradiance;
    QVector<int> lines; // the file line (from 1) of each entry
};

// A file's text as lines with their "\n" kept (CR LF and lone CR read as "\n").
QStringList splitFileLines(const QByteArray& bytes);

// Index of the first line whose text before its first tab reads as a number; 0 when none does.
int firstDataLine(const QStringList& lines);

// Both throw FileError / IndexError / ValueError on what ends a read.
RsbColumns readRsbColumns(const QString& path);
RawColumns readRawColumns(const QString& path);

// A line of a measurement file that keeps it from being plotted: its number (from 1; 0 for the file
// as a whole) and what is wrong with it, in words an operator reads ("holds 3 of 6 fields").
struct BadDataLine {
    int line = 0;
    QString problem;
    bool operator==(const BadDataLine&) const = default;
};

// Reads the file with the reader that plots it (the shadow band reader or the single-spectrum one)
// and names the first line that would keep a curve from being drawn whole: a line the reader cannot
// take, or a value that does not read as a number. nullopt when every value reads.
std::optional<BadDataLine> firstUnplottableLine(const QString& path, bool shadowBand);

// The same, logging the failure to the error log and returning nullopt instead of throwing.
std::optional<RsbColumns> parseRsbFile(const QString& path);
std::optional<RawColumns> parseRawFile(const QString& path);

} // namespace fc
