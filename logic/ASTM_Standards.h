// The ASTM G173-03 reference spectra: direct normal and global tilted (37 deg) spectral irradiance,
// read from "Data/ReferenceData/astm_standard.txt" under the program directory when the program's
// start (or a test) loads them.
#pragma once

#include "base/directories.h"
#include "logic/plotcolumn.h"

#include <QByteArray>

namespace ASTM_Standards {

// The three lists, all of one length, in file order: the wavelength texts as they stand in the file,
// and the file's irradiance values (W/m2/nm) in W/m2/um, as every curve is drawn, in the shortest
// decimal form.
struct ReferenceTable {
    fc::PlotColumn wvlgthArray;
    fc::PlotColumn g173_DNI;
    fc::PlotColumn g173_GTI37;
    int skippedLines = 0; // lines left out because they did not hold three numbers
    int firstSkipped = 0; // 1-based number of the first such line, 0 when none
};

// Parses the file's text. A line that does not hold three tab-separated numbers is left out whole,
// so the three lists stay paired; blank lines are ignored.
ReferenceTable parseReferenceText(const QByteArray& bytes);

// Loads the table from the program directory; later calls replace it (tests). A missing or
// unreadable file leaves the lists empty and is written to the error log, and so are skipped lines:
// the program starts without the reference spectra rather than not at all.
void load(const fc::ProgramDir& dir);

// The lists; empty until load().
const fc::PlotColumn& wvlgthArray();
const fc::PlotColumn& g173_DNI();
const fc::PlotColumn& g173_GTI37();

} // namespace ASTM_Standards
