// What the graph tool needs to know about a measurement file before it reads it: its kind (from the
// name), the variables it offers, and the date-time text shown under a curve's name.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fc::graph {

enum class FileKind { ShadowBand, SingleSpectrum, Unknown };

// Decided from the part of the path after its last "/": "rsb" wins over "raw".
FileKind fileKind(const QString& path);

// The variable rows offered for a kind, in order; empty for an unknown kind.
QStringList variableLabels(FileKind kind);

// For a shadow band file, the column of the reader's result (after the wavelength) that variable
// `position` plots: GHI, DHI-, DHI, DHI+, DNI are columns 1 to 5.
inline int shadowBandColumn(int position) {
    return position + 1;
}

// "Mar 07, 2019 - 14:05 UTC" from the first two lines of a measurement file ("Date...: 03/07/2019",
// "UTC_Time...: 14:05:09"), read by character position. Nothing when the month is not 01 to 12 or the
// texts are too short to hold a date and a time.
std::optional<QString> dateTimeText(const QString& firstLine, const QString& secondLine);

inline QString dateUnknownText() {
    return QStringLiteral("Date unknown");
}

} // namespace fc::graph
