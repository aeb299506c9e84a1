/*
 * Turns one summary row into display strings, using nothing but the row itself. A missing band
 * integral becomes an empty string, while a missing PPFD or APE keeps its label and shows a dash.
 */
#include "logic/summarytexts.h"

namespace fc::summary {

namespace {

// The unit is added only to a present value, so a missing PPFD reads "PPFD -".
QString fixed(const std::optional<double>& v, int decimals, const QString& unit) {
    return v ? QString::number(*v, 'f', decimals) + QLatin1Char(' ') + unit : QStringLiteral("-");
}

} // namespace

SummaryTexts summaryTexts(const Row& row) {
    SummaryTexts t;
    const QString wm2 = QStringLiteral("W/m\u00b2");
    // Beside the curve labels, which a single spectrum leaves empty for DHI and DNI.
    auto integral = [&](const std::optional<double>& v) { return v ? fixed(v, 1, wm2) : QString(); };
    t.ghi = integral(row.ghi);
    t.dhi = integral(row.dhi);
    t.dni = integral(row.dni);
    t.ppfd =
        QStringLiteral("PPFD ") + fixed(row.ppfd, 1, QStringLiteral("\u00b5mol m\u207b\u00b2 s\u207b\u00b9"));
    t.ape = QStringLiteral("APE ") + fixed(row.apeGhi, 2, QStringLiteral("eV"));
    // The range needs both a value and a range, so a missing APE stays "APE -" with no wavelengths
    // after it.
    if (row.apeGhi && row.apeRange)
        t.ape += QStringLiteral(" (%1-%2 nm)").arg(row.apeRange->lower).arg(row.apeRange->upper);
    switch (row.result) {
    case quality::Result::Good:
        t.result = QStringLiteral("GOOD");
        break;
    case quality::Result::Suspect:
        t.result = QStringLiteral("SUSPECT");
        break;
    case quality::Result::Bad:
        t.result = QStringLiteral("BAD");
        break;
    }
    // Both lists are filled in the same pass, so names and reasons keep the row's flag order.
    QStringList names, reasons;
    for (const quality::Flag& f : row.flags) {
        names << f.name;
        reasons << f.name + QStringLiteral(": ") + f.reason;
    }
    t.flagNames = names.join(QStringLiteral(", "));
    t.flagReasons = reasons.join(QLatin1Char('\n'));
    return t;
}

} // namespace fc::summary
