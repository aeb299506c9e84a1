// Where the build put what the tests need. The paths differ from one checkout to the next, so they
// live in one generated source: everything else compiles the same in every clone and is served from
// the compiler cache.
#pragma once

#include <QString>

namespace fc::test {

QString sourceProgramDir(); // the repository's installation data
QString imagesDir();        // the pictures the build draws
QString simulatorProgram(); // kx929sim
QString stationProgram();   // fieldconsole

} // namespace fc::test
