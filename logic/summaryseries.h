// The day view's measurements from the daily summary files: each UTC day of a frame read (and rebuilt
// from its measurement files first when it is missing, damaged or older than them), as series columns.
#pragma once

#include "base/directories.h"
#include "logic/seriesmodel.h"

namespace fc::series {

SeriesData loadSummaries(const ProgramDir& programDir, const TimeFrame& frame);

} // namespace fc::series
