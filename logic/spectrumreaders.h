// Readers that turn measurement files into curve columns: ".rsb.txt" (shadow band) and ".raw.txt"
// (single spectrum). They read only the data block; header lines are skipped, not interpreted.
#pragma once

#include "logic/plotcolumn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace fc {

// The six columns of a shadow band file, in file order. DNI, the last field, keeps its line end
// ("\n"); it still reads as a number.
struct RsbColumns {
    PlotColumn wavelength, ghi, dhiMinus, dhi, dhiPlus, dni;
};

// Wavelength and irradiance of a single-spectrum file, both as the file writes them (W/m2/um, the unit
// of the file's column header and of every curve's axis).
struct RawColumns {
    PlotColumn wavelength, irradiance;
};

// A file's text as lines with their "\n" kept (CR LF and lone CR read as "\n").
QStringList splitFileLines(const QByteArray& bytes);

// Index of the first line whose text before its first tab reads as a number; 0 when none does.
int firstDataLine(const QStringList& lines);

// Both throw FileError / IndexError / ValueError on what ends a read.
RsbColumns readRsbColumns(const QString& path);
RawColumns readRawColumns(const QString& path);

// The same, logging the failure to the error log and returning nullopt instead of throwing.
std::optional<RsbColumns> parseRsbFile(const QString& path);
std::optional<RawColumns> parseRawFile(const QString& path);

} // namespace fc
