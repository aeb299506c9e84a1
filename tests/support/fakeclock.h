// A clock for tests: a fixed UTC instant and offset, moved by hand. Give it to the code under test
// through its services.
#pragma once

#include "base/clock.h"

#include <chrono>

namespace fc::test {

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

} // namespace fc::test
