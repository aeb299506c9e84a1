// What the program takes from its surroundings: the time, pauses, the serial line, the list of ports
// and the timers' intervals. The window and the workers are given one of these when they are made; the
// defaults are the real ones, and a test gives its fakes instead.
#pragma once

#include "base/clock.h"
#include "base/timing.h"
#include "instrument/seriallink.h"
#include "instrument/serialports.h"

#include <QStringList>

#include <functional>

namespace fc {

using PortLister = std::function<QStringList()>;

struct Services {
    const Clock* clock = &Clock::system(); // outlives everything given these services
    Sleeper sleep = sleepFor;
    SteadySource steady = steadyNow;
    SerialLinkFactory serialLink = makeQtSerialLink;
    PortLister listPorts = availableSerialPorts; // the ports the settings page offers
    Intervals intervals;
};

} // namespace fc
