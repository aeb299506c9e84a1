// The shown curves as one CSV table (RFC 4180, UTF-8, CR LF, "." decimal point) for the operators'
// reports and their own analysis.
#pragma once

#include "logic/plotcolumn.h"

#include <QByteArray>
#include <QString>
#include <QVector>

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

} // namespace fc::graph
