// The sun's spectrum above the atmosphere: the extraterrestrial column of ASTM G173-03 (W/m2/nm at the
// mean Earth-Sun distance), installed as "Data/ReferenceData/ASTMG173.csv", and the Earth-Sun
// distance factor that scales it to a day of the year.
#pragma once

#include "base/directories.h"
#include "logic/spectralquantities.h"

#include <QByteArray>
#include <QString>

namespace fc::quality {

inline const QString kAstmG173File = QStringLiteral("Data/ReferenceData/ASTMG173.csv");

// The published table as CSV: two title lines, then wavelength, extraterrestrial, global tilt,
// direct + circumsolar. Lines that do not start with two numbers are left out.
Spectrum parseExtraterrestrial(const QByteArray& csv);

// The table from the program directory; throws FileError when it cannot be read or holds no data.
Spectrum loadExtraterrestrial(const ProgramDir& dir);

// (r0 / r)^2 for a day of the year (1 = 1 January): Spencer (1971), Search 2(5):172.
double earthSunFactor(int dayOfYear);

} // namespace fc::quality
