#include "logic/summaryseries.h"

namespace fc::series {

SeriesData loadSummaries(const ProgramDir& /*programDir*/, const TimeFrame& /*frame*/) {
    return {};
}

} // namespace fc::series
