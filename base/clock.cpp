/*
 * Reads the system's wall and steady clocks and puts the calling thread to sleep.
 */
#include "base/clock.h"

#include <QThread>

namespace fc {

QDateTime Clock::utcNow() const {
    return QDateTime::currentDateTimeUtc();
}

int Clock::localOffsetSeconds() const {
    return QDateTime::currentDateTime().offsetFromUtc();
}

const Clock& Clock::system() {
    static const Clock systemClock;
    return systemClock;
}

void sleepFor(std::chrono::milliseconds duration) {
    // A negative count cast to unsigned long would become a huge wait, so it returns at once.
    if (duration.count() > 0)
        QThread::msleep(static_cast<unsigned long>(duration.count()));
}

std::chrono::milliseconds steadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace fc
