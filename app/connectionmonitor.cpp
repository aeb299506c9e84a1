/*
 * Finds out whether the instrument and the RSB answer, and brings both into a known state before
 * measurements use them. A status reply in kx929CommUpdate() can start the recognition chain of
 * serial number, firmware and coefficients, in which each reply's callback sends the next command.
 * The band check is a second chain, through GPS mode, location and time, with w_.RSB_Command
 * naming the query whose reply is due. Most of the state lives in the window: commInProgressFlag
 * keeps polls and band checks out during recognition, and status and band replies are dropped once
 * a measurement owns the link.
 */
#include "app/connectionmonitor.h"

#include "app/fieldconsole.h"
#include "app/runscheduler.h"
#include "base/clock.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/numberform.h"
#include "base/preferences.h"
#include "base/timing.h"
#include "dashboard/dashboardpage.h"
#include "instrument/portaccess.h"
#include "instrument/stationlink.h"
#include "logic/monitor_rules.h"
#include "settings/settingspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

QString configuredPort() {
    return fc::Preferences::instance().text(QStringLiteral("serial_929_comport"));
}

// The word "None" is what marks a station without a port; an empty setting would count as
// configured.
bool portConfigured() {
    return configuredPort() != QLatin1String("None");
}

// The page's location as the band is compared with and given it.
fc::PageLocation pageLocation(const fc::SettingsPage& s) {
    const fc::Preferences& store = fc::Preferences::instance();
    // The texts returned may differ from those in the fields; checkRSBSettings() takes such a
    // difference as a field that does not read.
    return fc::usableLocation({s.RSB_Latit_CB->currentIndex(), s.RSB_Latit_LE->text(),
                               s.RSB_Longit_CB->currentIndex(), s.RSB_Longit_LE->text()},
                              store.text(QStringLiteral("rsb_latit")),
                              store.text(QStringLiteral("rsb_longit")));
}
} // namespace

namespace fc {

ConnectionMonitor::ConnectionMonitor(FieldConsole& window) : w_(window) {}

bool ConnectionMonitor::measurementOwnsLink() const {
    return w_.stationLink && w_.stationLink->measurementRunning();
}

// Without a configured port this does nothing. On a timer already running, start() begins the
// interval anew, so calling it twice does no harm.
void ConnectionMonitor::startPoll() {
    if (portConfigured())
        w_.kx929ConnectionTimer->start(w_.services.device.intervals.connectionPoll);
}

// Asks for the port list at each call, which tells a port that has gone from an instrument that is
// silent on a port still there.
bool ConnectionMonitor::portPresent() const {
    return w_.services.device.listPorts().contains(configuredPort());
}

void ConnectionMonitor::portLost(bool runInProgress) {
    // The band answers on the same line: with the port gone it is lost as well.
    if (w_.dashMeasRSB_CB->isChecked()) {
        w_.rsbConnectedFlag = false;
        w_.dashboardPage->setRsbStatus(StatusIcon::NotConnected, QStringLiteral("Not Connected"));
    }
    // An idle header tells which port is missing: the error log's words up to the remedy, which would
    // not fit the header line.
    const QString header = w_.headerStatusLbl ? w_.headerStatusLbl->text() : QString();
    // The header is replaced only while it shows the welcome text or this notice, so other
    // messages stay readable.
    if (runInProgress || (header != FieldConsole::kWelcomeStatus && header != portNotice_))
        return;
    // Keeps what stands before the first colon and ends it with a full stop: "A: B" becomes "A.".
    // The text is remembered so that portAnswers() can recognise it later.
    portNotice_ =
        portAccessText(QSerialPort::DeviceNotFoundError, configuredPort()).section(QLatin1Char(':'), 0, 0) +
        QLatin1Char('.');
    w_.setHeaderStatus(portNotice_);
}

void ConnectionMonitor::portAnswers() {
    // The welcome text returns only if the notice is still on show; a newer message is left alone.
    if (!portNotice_.isEmpty() && w_.headerStatusLbl && w_.headerStatusLbl->text() == portNotice_)
        w_.setHeaderStatus(FieldConsole::kWelcomeStatus);
    portNotice_.clear();
}

// A poll that finds the line busy is dropped, not queued.
void ConnectionMonitor::commStatusUpdate() {
    if (!portConfigured() || !w_.stationLink || w_.stationLink->anyRunning() || w_.commInProgressFlag)
        return;
    w_.stationLink->sendKx929(QStringLiteral("ST"), [this](const WorkerResult& r) { kx929CommUpdate(r); });
}

void ConnectionMonitor::kx929CommUpdate(const WorkerResult& reply) {
    // A reply that arrives after a measurement took the line over is out of date.
    if (measurementOwnsLink())
        return;
    w_.guarded([&] {
        DashboardPage& d = *w_.dashboardPage;
        // The button's label is what tells that a run is in progress, so a change of that text has
        // to be made here as well.
        const bool runInProgress = w_.dashStartRunBtn->text() == QLatin1String("STOP");
        const bool runWaiting = w_.measurementInProgressFlag && w_.autoRunTimer->isActive();
        // Worked out before the flags and texts below change, since the outcome depends on the
        // state the reply found.
        const TypeReplyOutcome out =
            typeReplyOutcome(reply, w_.kx929Connected, runInProgress, d.kx929Status(), runWaiting);
        // An outcome without a text changes the icon and keeps the words already shown.
        d.setKx929Status(out.icon, out.dashboardText.value_or(d.kx929Status()));
        if (out.settingsText)
            w_.settingsPage->kx929CommStatusLE->setText(*out.settingsText);
        d.clearMoreInfoLink();

        // A scheduled run that a failed measurement left without a wait (a silent poll may have
        // replaced "Error" since) carries on at the next good reply.
        const auto resumeStalledRun = [this] {
            // A run whose wait timer is active is left to it; without that check, each good poll
            // would bring the next measurement forward.
            if (w_.measurementInProgressFlag && w_.dashMeasIntvlToggle_CB->isChecked() &&
                !w_.autoRunTimer->isActive() && !w_.stationLink->measurementRunning() &&
                !w_.commInProgressFlag)
                w_.nextMeasurementUpdate();
        };
        using A = TypeReplyOutcome::Action;
        if (out.action != A::Lost)
            portAnswers();
        switch (out.action) {
        case A::Lost:
            // During a run the instrument stays marked as connected, although its reply was
            // missed.
            if (!runInProgress)
                w_.kx929Connected = false;
            w_.commInProgressFlag = false;
            // A silent instrument on a port that is still listed is not reported as a missing
            // port.
            if (reply.errorFlag && !portPresent())
                portLost(runInProgress);
            w_.updateDashStartRunBtnEnabledStatus();
            break;
        case A::Recognize:
            w_.kx929Connected = true;
            // Stays set until getKX929Coefficients() ends the chain, with or without success.
            // Until then commStatusUpdate() and rsbCommUpdateInit() send nothing.
            w_.commInProgressFlag = true;
            w_.settingsPage->set_T1G1_instModelLE->setText(QStringLiteral("KX-929"));
            if (!runInProgress)
                w_.dashStartRunBtn->setEnabled(false);
            w_.kx929ConnectionTimer->stop();
            getInstrumentInfo();
            break;
        case A::ResumeSchedule:
            w_.updateDashStartRunBtnEnabledStatus();
            if (w_.measurementInProgressFlag && w_.dashMeasIntvlToggle_CB->isChecked())
                w_.nextMeasurementUpdate();
            rsbCommUpdateInit();
            break;
        case A::KeepRunState:
            w_.dashStartRunBtn->setEnabled(true);
            resumeStalledRun();
            rsbCommUpdateInit();
            break;
        case A::Confirm:
            w_.updateDashStartRunBtnEnabledStatus();
            resumeStalledRun();
            rsbCommUpdateInit();
            break;
        }
    });
}

void ConnectionMonitor::getInstrumentInfo() {
    const QString command = textTransfer() ? QStringLiteral("SER") : QStringLiteral("ID");
    w_.stationLink->sendKx929(command, [this](const WorkerResult& r) { serialNoUpdate(r); });
}

void ConnectionMonitor::serialNoUpdate(const WorkerResult& reply) {
    // A failed read keeps the former serial number and the chain goes on. The firmware step does
    // the same; the coefficients alone decide whether recognition succeeds.
    if (!reply.errorFlag) {
        w_.settingsPage->set_T1G1_instSerialLE->setText(reply.response);
        Preferences::instance().setValue(QStringLiteral("serialNo"), reply.response);
    }
    w_.stationLink->sendKx929(QStringLiteral("FV"), [this](const WorkerResult& r) { firmwareVersUpdate(r); });
}

void ConnectionMonitor::firmwareVersUpdate(const WorkerResult& reply) {
    if (!reply.errorFlag) {
        w_.settingsPage->set_T1G1_instFirmVerLE->setText(reply.response);
        Preferences::instance().setValue(QStringLiteral("firmwareV"), reply.response);
    }
    w_.stationLink->readCoefficients([this](const QStringList& coeffArray, const WorkerResult& r) {
        getKX929Coefficients(coeffArray, r);
    });
}

void ConnectionMonitor::getKX929Coefficients(const QStringList& coeffArray, const WorkerResult& reply) {
    w_.guarded([&] {
        // A coefficient that does not read as a number is a failed read: saved, it would make the
        // next start refuse the whole settings file.
        const bool readable =
            coeffArray.size() >= 7 && std::all_of(coeffArray.begin(), coeffArray.begin() + 6,
                                                  [](const QString& t) { return readFinite(t); });
        // Tested before anything is stored, so C0 to C5 change together or not at all: seven
        // entries with "abc" as the fourth leave the former set in place. The size test comes
        // first because the search reads six entries.
        if (reply.errorFlag || !readable) {
            w_.setHeaderStatus(QStringLiteral("There was an error gathering coefficients."));
            // Recognition starts again with the next poll instead of leaving the link marked busy.
            w_.commInProgressFlag = false;
            w_.kx929Connected = false;
            startPoll();
            return;
        }
        // The window keeps each coefficient as the text received, while the preferences get the
        // parsed number.
        QString* texts[] = {&w_.C0, &w_.C1, &w_.C2, &w_.C3, &w_.C4, &w_.C5};
        Preferences& store = Preferences::instance();
        for (int i = 0; i < 6; ++i) {
            *texts[i] = coeffArray.at(i);
            store.setValue(QStringLiteral("C%1").arg(i), *readFinite(coeffArray.at(i)));
        }
        w_.coefficients = coeffArray.at(6);
        store.setValue(QStringLiteral("coefficients"), w_.coefficients);
        // Cleared before the band check below, which would otherwise return without asking
        // anything.
        w_.commInProgressFlag = false;
        w_.savePreferences();
        w_.dashboardPage->setKx929Status(StatusIcon::Connected, fc::kConnectedStatus);
        w_.settingsPage->kx929CommStatusLE->setText(fc::kConnectedStatus);
        w_.updateDashStartRunBtnEnabledStatus();
        // A restored run keeps its abandon action until it starts.
        if (!w_.restartMeasurementsFlag)
            w_.setRunButtonAction(RunButtonAction::Start);
        // A restored run without the RSB starts here. With it, the run waits until rsbCommUpdate()
        // sees the band confirmed or bandCheckFailed() gives up waiting.
        if (w_.restartMeasurementsFlag && !w_.dashMeasRSB_CB->isChecked()) {
            w_.restartMeasurementsFlag = false;
            w_.startMeasurement();
        } else if (w_.dashMeasRSB_CB->isChecked() && !textTransfer()) {
            rsbCommUpdateInit();
        }
    });
}

void ConnectionMonitor::rsbCommUpdateInit() {
    if (!w_.dashMeasRSB_CB->isChecked())
        return;
    // A confirmed band is checked in full again once a day, its clock above all.
    if (w_.rsbConnectedFlag && bandRecheckDue(rsbVerifiedAt_, w_.clock().utcNow()))
        w_.rsbConnectedFlag = false;
    // "Detecting" fills an empty status only, so a repeated check does not wipe the last result
    // from the page.
    if (!w_.rsbConnectedFlag && w_.dashboardPage->rsbStatus().isEmpty())
        w_.dashboardPage->setRsbStatusText(QStringLiteral("Detecting"));
    if (w_.commInProgressFlag)
        return;
    w_.kx929ConnectionTimer->stop();
    // The limit on clock writes applies to one check, so each check starts counting from zero.
    rsbClockWrites_ = 0;
    queryBand(BandQuery::GpsMode);
}

void ConnectionMonitor::rsbCommUpdate(const WorkerResult& reply) {
    if (measurementOwnsLink())
        return;
    // The connected flag is part of the choice: rsbCommUpdateInit() clears it when the daily check
    // is due, so that the band goes through its settings again.
    const BandReplyOutcome out = bandReplyOutcome(reply, w_.rsbConnectedFlag);
    w_.dashboardPage->setRsbStatus(out.icon, out.text);
    using A = BandReplyOutcome::Action;
    switch (out.action) {
    case A::Lost:
        w_.rsbConnectedFlag = false;
        startPoll();
        w_.updateDashStartRunBtnEnabledStatus();
        bandCheckFailed();
        break;
    case A::Confirmed:
        // A full check that ends well does not come here itself. It sets rsbConnectedFlag, and the
        // reply to the next poll's query then confirms the band, clears the count and starts a
        // restored run.
        failedBandChecks_ = 0;
        startPoll();
        w_.updateDashStartRunBtnEnabledStatus();
        if (w_.restartMeasurementsFlag && w_.dashMeasRSB_CB->isChecked()) {
            w_.restartMeasurementsFlag = false;
            w_.startMeasurement();
        }
        break;
    case A::CheckSettings:
        checkRSBSettings(reply.response);
        break;
    }
}

void ConnectionMonitor::bandCheckFailed() {
    // Failures are counted with or without a restored run, but they have an effect only while one
    // waits for the RSB. With a limit of 3, the first two would return below and the third would
    // start the run.
    ++failedBandChecks_;
    if (!w_.restartMeasurementsFlag || !w_.dashMeasRSB_CB->isChecked() ||
        failedBandChecks_ < kMaxFailedBandChecks)
        return;
    // A restored run does not wait for a band that is never confirmed: it starts, and each entry
    // takes the band-failure path until the band answers.
    ErrorLog::warning(QStringLiteral("The RSB could not be confirmed in %1 checks; the interrupted run "
                                     "resumes and its measurements wait for the RSB")
                          .arg(failedBandChecks_));
    // Cleared before the start, so neither a later failure nor a confirmation starts the run a
    // second time.
    w_.restartMeasurementsFlag = false;
    w_.startMeasurement();
}

void ConnectionMonitor::checkRSBSettings(const QString& response) {
    const bool ok = w_.guarded([&] {
        SettingsPage& s = *w_.settingsPage;
        // The reply itself is not asked what it answers: the word queryBand() stored decides. GPS
        // mode leads on to location, location to time, and an accepted time ends the check.
        const std::optional<BandQuery> query = bandQueryOf(w_.RSB_Command);
        if (query == BandQuery::GpsMode) {
            // The location is read even if the band refused the switch, so a failed mode change
            // does not end the check.
            const auto readLocationAfterAnyAnswer = [this](const WorkerResult&) { rsbLocationUpdateInit(); };
            switch (gpsModeAction(response, s.RSB_GPS_Chk->isChecked())) {
            case GpsModeAction::ReadLocation:
                rsbLocationUpdateInit();
                break;
            case GpsModeAction::SwitchGpsOn:
                w_.stationLink->sendRsb(QStringLiteral("#GPM,1"), readLocationAfterAnyAnswer);
                break;
            case GpsModeAction::SwitchGpsOff:
                w_.stationLink->sendRsb(QStringLiteral("#GPM,0"), readLocationAfterAnyAnswer);
                break;
            case GpsModeAction::Stop:
                // An unknown GPS mode ends the check; the poll must not stay off.
                startPoll();
                bandCheckFailed();
                break;
            }
        } else if (query == BandQuery::Location) {
            const BandLocation band = parseBandLocation(response);
            // Kept in the window because updateLocalSettings() copies the location from there to
            // the page.
            w_.rsbLatSet = band.latitude;
            w_.rsbLongSet = band.longitude;
            w_.rsbLatDirSet = band.latitudeDir;
            w_.rsbLongDirSet = band.longitudeDir;
            const PageLocation page = pageLocation(s);
            // Under GPS a field that does not read is filled with the band's location as well.
            const bool pageUnreadable =
                page.latitude != s.RSB_Latit_LE->text() || page.longitude != s.RSB_Longit_LE->text();
            // Three ways on: a matching location goes straight to the time. Otherwise, with GPS
            // ticked the band's location is copied to the page, and without GPS the page's
            // location is written to the band.
            if (!locationDiffers(band, page) && !(s.RSB_GPS_Chk->isChecked() && pageUnreadable))
                rsbTimeUpdateInit(false);
            else if (s.RSB_GPS_Chk->isChecked())
                updateLocalSettings();
            else
                updateRSBSettings();
        } else if (query == BandQuery::Time) {
            const BandTime t = parseBandTime(response);
            w_.rsbYear = t.fields[0];
            w_.rsbMonth = t.fields[1];
            w_.rsbDay = t.fields[2];
            w_.rsbHour = t.fields[3];
            w_.rsbMinute = t.fields[4];
            w_.rsbSecond = t.fields[5];
            s.RSB_Time_Lbl->setText(bandTimeLabel(t));
            w_.rsbDatetime = t.utc;
            w_.set_RSB_Time_Timer->start(kSecondTick);
            const QDateTime now = w_.clock().utcNow();
            // With time sync off, whatever time the band reports is accepted; with it on, the time
            // must pass against the station's clock.
            if (!s.RSB_timeSync_Chk->isChecked() || bandClockAcceptable(t.utc, now)) {
                w_.rsbConnectedFlag = true;
                // The start of the period after which rsbCommUpdateInit() asks for a full check
                // again.
                rsbVerifiedAt_ = now;
                startPoll();
            } else if (rsbClockWrites_ >= kMaxClockWritesPerCheck) {
                // The band does not keep the time it is given; writing again would never end. The
                // popup comes first and the poll after it, so no later failure opens another.
                bandCheckFailed();
                w_.errorPopup(
                    QStringLiteral("A problem occurred while attempting to update the RSB Time Settings."));
                startPoll();
            } else {
                // The write's reply leads back to a time query and so to this branch. With a limit
                // of 2, the band would be written twice, and a third bad reading would open the
                // popup.
                updateRSBTime();
            }
        }
    });
    if (!ok) {
        startPoll(); // the check ended on a failure; the next poll tries again
        bandCheckFailed();
    }
}

void ConnectionMonitor::rsbLocationUpdateInit() {
    // A measurement may have started while the last reply was on its way; the check then ends here
    // and leaves the line to it.
    if (measurementOwnsLink())
        return;
    queryBand(BandQuery::Location);
}

void ConnectionMonitor::queryBand(BandQuery query) {
    // Stored before sending, because the reply is interpreted by this word. The "#" belongs to the
    // command on the line and is not stored.
    w_.RSB_Command = bandQueryWord(query);
    w_.stationLink->sendRsb(QLatin1Char('#') + w_.RSB_Command,
                            [this](const WorkerResult& r) { rsbCommUpdate(r); });
}

// Both the next step after a settled location and the callback of the two writes. Success asks for
// the time, which after a clock write reads back what the band made of it.
void ConnectionMonitor::rsbTimeUpdateInit(bool errorFlag) {
    if (measurementOwnsLink())
        return;
    if (!errorFlag) {
        queryBand(BandQuery::Time);
        return;
    }
    bandCheckFailed();
    // The popup first, then the poll: a poll started under the popup would fail again and again
    // behind it.
    const std::optional<BandQuery> query = bandQueryOf(w_.RSB_Command);
    // RSB_Command still names the last query, since the writes do not change it: a failed location
    // write finds Location here, a failed clock write Time.
    if (query == BandQuery::Location)
        w_.errorPopup(
            QStringLiteral("A problem occurred while attempting to update the RSB Location Settings."));
    else if (query == BandQuery::Time)
        w_.errorPopup(QStringLiteral("A problem occurred while attempting to update the RSB Time Settings."));
    startPoll();
}

void ConnectionMonitor::updateLocalSettings() {
    SettingsPage& s = *w_.settingsPage;
    s.RSB_Latit_LE->setText(w_.rsbLatSet);
    s.RSB_Longit_LE->setText(w_.rsbLongSet);
    // Index 0 stands for N and E; whatever else the band sent selects index 1, so "S" gives 1.
    s.RSB_Latit_CB->setCurrentIndex(w_.rsbLatDirSet == QLatin1String("N") ? 0 : 1);
    s.RSB_Longit_CB->setCurrentIndex(w_.rsbLongDirSet == QLatin1String("E") ? 0 : 1);
    w_.savePreferences();
    // Page and band now agree, so the check moves on to the time without writing to the band.
    rsbTimeUpdateInit(false);
}

void ConnectionMonitor::updateRSBSettings() {
    // Sends the location from pageLocation(), the same one the band was compared with, not the raw
    // field texts.
    w_.stationLink->sendRsb(locationWriteCommand(pageLocation(*w_.settingsPage)),
                            [this](const WorkerResult& r) { rsbTimeUpdateInit(r.errorFlag); });
}

void ConnectionMonitor::updateRSBTime() {
    // Counted before the reply is known, so a write that fails uses up one of the attempts too.
    ++rsbClockWrites_;
    w_.stationLink->sendRsb(timeWriteCommand(w_.clock().utcNow()),
                            [this](const WorkerResult& r) { rsbTimeUpdateInit(r.errorFlag); });
}

void ConnectionMonitor::set_RSB_TimeChange() {
    // Carries the last time read forward by one second without asking the band; the next time
    // query replaces it with a fresh reading.
    w_.rsbDatetime = w_.rsbDatetime.addSecs(1);
    if (w_.settingsPage)
        w_.settingsPage->RSB_Time_Lbl->setText(bandTimeLabel(w_.rsbDatetime));
}

} // namespace fc
