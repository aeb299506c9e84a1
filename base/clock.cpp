#include "base/clock.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>

namespace fc {

namespace {
std::atomic<const Clock*> installedClock{nullptr};

QMutex& sleeperMutex() {
    static QMutex m;
    return m;
}
Sleeper& installedSleeper() {
    static Sleeper s;
    return s;
}
} // namespace

QDateTime Clock::utcNow() const {
    return QDateTime::currentDateTimeUtc();
}

int Clock::localOffsetSeconds() const {
    return QDateTime::currentDateTime().offsetFromUtc();
}

const Clock& Clock::current() {
    static const Clock systemClock;
    const Clock* c = installedClock.load();
    return c ? *c : systemClock;
}

void Clock::install(const Clock* clock) {
    installedClock.store(clock);
}

void sleepFor(std::chrono::milliseconds duration) {
    Sleeper s;
    {
        QMutexLocker lock(&sleeperMutex());
        s = installedSleeper();
    }
    if (s) {
        s(duration);
        return;
    }
    if (duration.count() > 0)
        QThread::msleep(static_cast<unsigned long>(duration.count()));
}

void installSleeper(Sleeper sleeper) {
    QMutexLocker lock(&sleeperMutex());
    installedSleeper() = std::move(sleeper);
}

} // namespace fc
