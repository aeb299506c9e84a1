// Time as the program reads it: the wall clock (UTC now and the local offset), a monotonic source for
// deadlines, and sleeping. Code that reads the time takes these from the services it was given, so a
// test can move time and skip pauses without touching anything process-wide.
#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

namespace fc {

// A day of UTC time stamps: leap seconds are never counted in them.
inline constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime utcNow() const;       // Qt::UTC
    virtual int localOffsetSeconds() const; // local time minus UTC, now
    QDateTime localNow() const { return utcNow().toOffsetFromUtc(localOffsetSeconds()); }

    // The computer's own clock.
    static const Clock& system();
};

// Sleeping on the calling thread.
using Sleeper = std::function<void(std::chrono::milliseconds)>;
void sleepFor(std::chrono::milliseconds duration); // the real sleep

// Monotonic milliseconds for the deadlines of an exchange.
using SteadySource = std::function<std::chrono::milliseconds()>;
std::chrono::milliseconds steadyNow(); // the system's steady clock

} // namespace fc
