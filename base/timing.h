// The intervals of the program's timers, all on the GUI thread. The connection poll is the one a test
// may shorten (a whole station run then takes seconds, not minutes); the one-second ticks show whole
// seconds and stay as they are.
#pragma once

#include <chrono>

namespace fc {

// The header clock, the shadow band's clock display (which adds one second per tick) and the
// countdown to the next scheduled measurement.
inline constexpr std::chrono::milliseconds kSecondTick{1000};

// The station's intervals; the window and its pages run with the ones in their services.
struct Intervals {
    std::chrono::milliseconds connectionPoll{7000};
};

} // namespace fc
