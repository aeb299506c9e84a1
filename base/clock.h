// Seams for time: the wall clock (UTC now and the local offset) and sleeping. Production code
// asks these instead of QDateTime/QThread directly, so tests can move time and skip pauses.
#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

namespace fc {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime utcNow() const;       // Qt::UTC
    virtual int localOffsetSeconds() const; // local time minus UTC, now
    QDateTime localNow() const { return utcNow().toOffsetFromUtc(localOffsetSeconds()); }

    // The process-wide clock; tests install their own and restore nullptr (the system clock).
    static const Clock& current();
    static void install(const Clock* clock);
};

// A clock for tests: a fixed UTC instant and offset, moved by hand.
class FakeClock : public Clock {
public:
    FakeClock(QDateTime utc, int offsetSeconds) : utc_(std::move(utc)), offset_(offsetSeconds) {}
    QDateTime utcNow() const override { return utc_; }
    int localOffsetSeconds() const override { return offset_; }
    void setUtc(QDateTime utc) { utc_ = std::move(utc); }
    void advance(std::chrono::seconds s) { utc_ = utc_.addSecs(s.count()); }
    void setOffset(int seconds) { offset_ = seconds; }

private:
    QDateTime utc_;
    int offset_;
};

// Sleeping on the calling thread. Tests replace the sleeper to make protocol pauses instant
// (and to record them).
using Sleeper = std::function<void(std::chrono::milliseconds)>;
void sleepFor(std::chrono::milliseconds duration);
void installSleeper(Sleeper sleeper); // an empty function restores real sleeping

} // namespace fc
