/*
 * Turns a list of curves into CSV bytes in two passes. The first groups neighbouring curves into
 * blocks that share a wavelength column; the second writes the blocks side by side, row by row,
 * until the longest wavelength column ends. Blocks point into the caller's list, so they must not
 * outlive the call.
 */
#include "logic/curvecsv.h"

#include "base/numberform.h"

#include <QStringList>

#include <algorithm>

namespace fc::graph {

namespace {

struct Block {
    QString xTitle;
    fc::PlotColumn x;
    QVector<const CsvCurve*> curves;
};

QString valueField(const QString& text) {
    double v = 0.0;
    if (fc::readNumber(text, &v))
        return fc::formatNumber(v);
    return csvField(text.trimmed());
}

} // namespace

QString csvField(const QString& text) {
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray curvesCsv(const QVector<CsvCurve>& curves) {
    QVector<Block> blocks;
    for (const CsvCurve& c : curves) {
        // Compared with the last block only, so curves on grids A, B, A make three blocks and the
        // columns keep the list's order.
        if (blocks.isEmpty() || blocks.last().x != c.x || blocks.last().xTitle != c.xTitle)
            blocks.append(Block{c.xTitle, c.x, {}});
        blocks.last().curves.append(&c);
    }

    QStringList heading;
    int rows = 0;
    for (const Block& b : std::as_const(blocks)) {
        heading << csvField(b.xTitle);
        for (const CsvCurve* c : b.curves)
            heading << csvField(c->name);
        rows = std::max(rows, b.x.size());
    }

    QString out = heading.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int r = 0; r < rows; ++r) {
        QStringList fields;
        for (const Block& b : std::as_const(blocks)) {
            const bool here = r < b.x.size();
            fields << (here ? valueField(b.x.at(r)) : QString());
            for (const CsvCurve* c : b.curves)
                fields << (here && r < c->y.size() ? valueField(c->y.at(r)) : QString());
        }
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace fc::graph
