// The shown curves as one CSV table (RFC 4180, UTF-8, CR LF, "." decimal point) for the operators'
// reports and their own analysis.
#pragma once

#include "logic/plotcolumn.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace fc::graph {

struct CsvCurve {
    QString name;     // the legend text: the column's heading
    QString xTitle;   // heading of its wavelength column
    fc::PlotColumn x; // wavelengths
    fc::PlotColumn y; // values
};

// One wavelength column followed by the value columns of the curves beside it that share its
// wavelengths (the same texts: the curves of one file); a curve on other wavelengths starts a new
// wavelength column, so curves on different grids stand side by side, each pair with its own rows.
// Shorter columns end in empty fields. Values that read as numbers are written in the number form
// (shortest text that reads back to the same double); any other text is written as it stands,
// without its line end.
QByteArray curvesCsv(const QVector<CsvCurve>& curves);

// One field as RFC 4180 writes it: quoted, with quotes doubled, when it holds a comma, a quote, a
// CR or an LF.
QString csvField(const QString& text);

// The records of an RFC 4180 text (UTF-8; CR LF or LF line ends; quoted fields may hold commas,
// doubled quotes and line breaks); nothing when a quoted field is never closed or a quote stands
// inside an unquoted field. A final line end adds no empty record.
std::optional<QVector<QStringList>> csvRecords(const QByteArray& text);

} // namespace fc::graph
