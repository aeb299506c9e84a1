// The window's services for runs of the real program against the simulator: popups collected instead
// of shown, the monitor's poll in a fraction of the station's 7 s (so a resumed or first run is not held
// up by the wait between polls), and in the text-transfer build the instrument's pauses at a quarter.
#pragma once

#include "app/fieldconsole.h"
#include "base/dialect.h"

#include <QStringList>
#include <QThread>

#include <chrono>

namespace fc::test {

inline WindowServices simulatorWindowServices(QStringList* popups) {
    WindowServices services;
    services.popupObserver = [popups](const QString& m) { *popups << m; };
    services.device.intervals = {.connectionPoll = std::chrono::milliseconds(300)};
    if (fc::textTransfer())
        services.device.sleep = [](std::chrono::milliseconds d) { QThread::msleep(d.count() / 4); };
    return services;
}

} // namespace fc::test
