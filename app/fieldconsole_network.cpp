// The window's side of the group's network: it owns the station's uploader and health file, tells
// them what only it knows (instruments, schedule, the end of each measurement) and shows the
// archive's status on the dashboard and the settings page.
#include "app/fieldconsole.h"

#include "app/runscheduler.h"
#include "app/stationnetwork.h"
#include "dashboard/dashboardpage.h"
#include "instrument/datafiles.h"
#include "settings/archivesection.h"
#include "settings/settingspage.h"

#include <QCheckBox>
#include <QTimer>

// Gives the station network a snapshot of the window on request and passes events and status
// between the two. windowHealth derives the snapshot from the connection flag, the dashboard's
// status text and the scheduler, and returns early with little more than the connection flag while
// there is no dashboard. startStationNetwork hands it over as a callback, so each request sees the
// state of that moment. The measurement notices are dropped until the network exists.
fc::WindowHealth FieldConsole::windowHealth() const {
    fc::WindowHealth w;
    w.kx929Connected = kx929Connected;
    if (!dashboardPage)
        return w;
    // Any text but an empty one, "Detecting" or "Error" counts as connected, so a band shown as
    // "Operating" does too.
    if (dashMeasRSB_CB && dashMeasRSB_CB->isChecked())
        w.rsbConnected = !dashboardPage->rsbStatus().isEmpty() &&
                         dashboardPage->rsbStatus() != QLatin1String("Detecting") &&
                         dashboardPage->rsbStatus() != QLatin1String("Error");
    const bool scheduled = scheduler_->scheduledRunOn();
    // Entries at 09:00 and 09:05 give 300 seconds. A single entry has no interval, and the field
    // keeps its default.
    if (scheduled && measurementSchedule.size() >= 2)
        w.scheduleIntervalSeconds = measurementSchedule[0].secsTo(measurementSchedule[1]);
    if (scheduled && !measurementSchedule.isEmpty()) {
        const QDateTime now = clock().utcNow();
        // The last entry gets one interval more: with 300 seconds and a last entry at 17:00, the
        // schedule counts as active until 17:05.
        w.scheduleActive = now >= measurementSchedule.first() &&
                           now <= measurementSchedule.last().addSecs(w.scheduleIntervalSeconds);
    } else if (scheduled && noWaitTimeFlag) {
        w.scheduleActive = !scheduler_->waitingForDaylight(); // back to back inside the window
    }
    // startingTime may be left from an earlier wait, so it is reported only while the countdown
    // runs.
    if (scheduled && runWaitTimer->isActive())
        w.nextMeasurement = startingTime;
    return w;
}

void FieldConsole::startStationNetwork() {
    fc::UploaderOptions options;
    options.leftOut = QStringList{fc::datafiles::kLatestRaw, fc::datafiles::kLatestBand};
    stationNetwork_ = std::make_unique<fc::StationNetwork>(
        programDir, clock(), [this] { return windowHealth(); }, options);
    // Connected before start() so that a status sent during the start is shown.
    connect(stationNetwork_.get(), &fc::StationNetwork::archiveStatusChanged, this,
            [this](const fc::ArchiveStatus& status) { showArchiveStatus(status); });
    stationNetwork_->start();
}

void FieldConsole::showArchiveStatus(const fc::ArchiveStatus& status) {
    if (dashboardPage)
        dashboardPage->setArchiveStatus(status.icon, status.text);
    if (settingsPage)
        settingsPage->archiveSection->setStatus(status.icon, status.text);
}

void FieldConsole::networkHooks(fc::SettingsPageHooks& hooks) {
    // The hooks look up stationNetwork_ when they are called, so it must exist by then, though not
    // yet here.
    hooks.networkSettings = [this] { return stationNetwork_->settings(); };
    hooks.hostStationName = [this] { return fc::effectiveStationName({}, QSysInfo::machineHostName()); };
    hooks.networkSaved = [this](const fc::NetworkSettings& s) { stationNetwork_->apply(s); };
    hooks.uploadNow = [this] { stationNetwork_->uploadNow(); };
}

void FieldConsole::measurementStarting() {
    if (stationNetwork_)
        stationNetwork_->measurementStarting();
}

void FieldConsole::measurementEnded(const QString& result) {
    if (stationNetwork_)
        stationNetwork_->measurementEnded(result);
}
