// How a measurement's summary reads on screen: the band integrals, PPFD and APE with their units,
// the result's word, and the flags with their reasons. (The result's colours are the palette's.)
#pragma once

#include "logic/daysummary.h"

#include <QString>
#include <QStringList>

namespace fc::summary {

struct SummaryTexts {
    QString ghi, dhi, dni; // "812.4 W/m²"; empty where the quantity does not apply
    QString ppfd;          // "PPFD 1650.2 µmol m⁻² s⁻¹"
    QString ape;           // "APE 1.87 eV (350-1050 nm)"
    QString result;        // "GOOD", "SUSPECT", "BAD"
    QString flagNames;     // "sides differ, band elevation"; empty when none
    QString flagReasons;   // one line per flag: "sides differ: the two partial shades differ ..."
};

SummaryTexts summaryTexts(const Row& row);

} // namespace fc::summary
