// The connection monitor: the 7 s poll, recognition of the spectroradiometer, and bringing the
// shadow band's GPS mode, location and clock in line with the settings.
#include "app/fieldconsole.h"
#include "base/clock.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/numberform.h"
#include "base/preferences.h"
#include "base/timing.h"
#include "dashboard/dashboardpage.h"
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
// Runs the serial conversation with the instruments as a chain of asynchronous commands, in which
// the reply handlers send the next command. The poll sends ST, and its reply leads to recognition
// (serial number, firmware, coefficients) or to the band check, which asks for GPS mode, location
// and time in that order. commInProgressFlag marks the link busy during recognition, and
// RSB_Command remembers the last question put to the band. The poll timer is stopped when
// recognition or a band check begins, and the endings of the band check start it again.
const QString kConnected = QStringLiteral("Connected");

// The stored text "None" stands for no port; startPoll and commStatusUpdate then do nothing.
bool portConfigured() {
    return fc::Preferences::instance().text(QStringLiteral("serial_929_comport")) != QLatin1String("None");
}

// The page's location as the band is compared with and given it.
fc::PageLocation pageLocation(const fc::SettingsPage& s) {
    const fc::Preferences& store = fc::Preferences::instance();
    // The stored coordinates go in beside the field texts, so the result can differ from what the
    // fields show. checkRSBSettings uses that difference to find a field that does not read.
    return fc::usableLocation({s.RSB_Latit_CB->currentIndex(), s.RSB_Latit_LE->text(),
                               s.RSB_Longit_CB->currentIndex(), s.RSB_Longit_LE->text()},
                              store.text(QStringLiteral("rsb_latit")),
                              store.text(QStringLiteral("rsb_longit")));
}
} // namespace

// False while there is no link yet. The reply handlers ask this first, because a measurement may
// have started between a command and its answer.
bool FieldConsole::measurementOwnsLink() const {
    return stationLink && stationLink->measurementRunning();
}

// May be called repeatedly: starting a running QTimer only begins its interval again.
void FieldConsole::startPoll() {
    if (portConfigured())
        kx929ConnectionTimer->start(services.device.intervals.connectionPoll);
}

// A tick that finds the link busy is dropped, not queued, so polls cannot pile up behind a slow
// command.
void FieldConsole::commStatusUpdate() {
    if (!portConfigured() || !stationLink || stationLink->anyRunning() || commInProgressFlag)
        return;
    stationLink->sendKx929(QStringLiteral("ST"), [this](const fc::WorkerResult& r) { kx929CommUpdate(r); });
}

void FieldConsole::kx929CommUpdate(const fc::WorkerResult& reply) {
    // A reply that arrives after a measurement took the line over is out of date.
    if (measurementOwnsLink())
        return;
    guarded([&] {
        fc::DashboardPage& d = *dashboardPage;
        // The button's text serves as the run state: "STOP" covers a run that is measuring as well
        // as one waiting for its next entry.
        const bool runInProgress = dashStartRunBtn->text() == QLatin1String("STOP");
        const bool runWaiting = measurementInProgressFlag && autoRunTimer->isActive();
        // The outcome is worked out from the state before this reply, so it must be taken before
        // the switch below changes kx929Connected or the button.
        const fc::TypeReplyOutcome out =
            fc::typeReplyOutcome(reply, kx929Connected, runInProgress, d.kx929Status(), runWaiting);
        d.setKx929Status(out.icon, out.dashboardText.value_or(d.kx929Status()));
        if (out.settingsText)
            settingsPage->kx929CommStatusLE->setText(*out.settingsText);
        d.clearMoreInfoLink();

        // A scheduled run that a failed measurement left without a wait (a silent poll may have
        // replaced "Error" since) carries on at the next good reply.
        const auto resumeStalledRun = [this] {
            // An active autoRunTimer means that the run already has its next moment, and a second
            // call would plan it again. The other tests keep a resumed run from colliding with a
            // measurement or a recognition.
            if (measurementInProgressFlag && dashMeasIntvlToggle_CB->isChecked() &&
                !autoRunTimer->isActive() && !stationLink->measurementRunning() && !commInProgressFlag)
                nextMeasurementUpdate();
        };
        using A = fc::TypeReplyOutcome::Action;
        switch (out.action) {
        case A::Lost:
            // During a run the instrument stays marked as recognised, and that is the state
            // typeReplyOutcome is given with the next reply.
            if (!runInProgress)
                kx929Connected = false;
            commInProgressFlag = false;
            updateDashStartRunBtnEnabledStatus();
            break;
        case A::Recognize:
            kx929Connected = true;
            // Stays set through the serial number, firmware and coefficient replies;
            // getKX929Coefficients clears it on success and on a failed read. Until then
            // commStatusUpdate sends nothing.
            commInProgressFlag = true;
            settingsPage->set_T1G1_instModelLE->setText(QStringLiteral("KX-929"));
            // During a run this is the STOP button, which must stay usable.
            if (!runInProgress)
                dashStartRunBtn->setEnabled(false);
            kx929ConnectionTimer->stop();
            getInstrumentInfo();
            break;
        case A::ResumeSchedule:
            updateDashStartRunBtnEnabledStatus();
            if (measurementInProgressFlag && dashMeasIntvlToggle_CB->isChecked())
                nextMeasurementUpdate();
            rsbCommUpdateInit();
            break;
        case A::KeepRunState:
            dashStartRunBtn->setEnabled(true);
            // The order matters: a resumed run may start measuring at once, which sets
            // commInProgressFlag, and rsbCommUpdateInit then leaves the line alone. If the run
            // goes into a wait instead, the band is checked.
            resumeStalledRun();
            rsbCommUpdateInit();
            break;
        case A::Confirm:
            updateDashStartRunBtnEnabledStatus();
            resumeStalledRun();
            rsbCommUpdateInit();
            break;
        }
    });
}

void FieldConsole::getInstrumentInfo() {
    // The question depends on the transfer mode, but both answers are taken as the serial number
    // by serialNoUpdate.
    const QString command = fc::textTransfer() ? QStringLiteral("SER") : QStringLiteral("ID");
    stationLink->sendKx929(command, [this](const fc::WorkerResult& r) { serialNoUpdate(r); });
}

// A failed answer leaves the earlier serial number in place and the chain goes on. Whether
// recognition succeeds is decided at the coefficients.
void FieldConsole::serialNoUpdate(const fc::WorkerResult& reply) {
    if (!reply.errorFlag) {
        settingsPage->set_T1G1_instSerialLE->setText(reply.response);
        fc::Preferences::instance().setValue(QStringLiteral("serialNo"), reply.response);
    }
    stationLink->sendKx929(QStringLiteral("FV"),
                           [this](const fc::WorkerResult& r) { firmwareVersUpdate(r); });
}

// As with the serial number, an error skips the storing but not the next step.
void FieldConsole::firmwareVersUpdate(const fc::WorkerResult& reply) {
    if (!reply.errorFlag) {
        settingsPage->set_T1G1_instFirmVerLE->setText(reply.response);
        fc::Preferences::instance().setValue(QStringLiteral("firmwareV"), reply.response);
    }
    stationLink->readCoefficients([this](const QStringList& coeffArray, const fc::WorkerResult& r) {
        getKX929Coefficients(coeffArray, r);
    });
}

void FieldConsole::getKX929Coefficients(const QStringList& coeffArray, const fc::WorkerResult& reply) {
    guarded([&] {
        // A coefficient that does not read as a number is a failed read: saved, it would make the
        // next start refuse the whole settings file.
        const bool readable =
            coeffArray.size() >= 7 && std::all_of(coeffArray.begin(), coeffArray.begin() + 6,
                                                  [](const QString& t) { return fc::readFinite(t); });
        // Seven entries are needed: 0 to 5 must read as numbers and 6 is kept as text. If entry 3
        // were "abc", nothing would be stored, not even the good entries before it.
        if (reply.errorFlag || !readable) {
            setHeaderStatus(QStringLiteral("There was an error gathering coefficients."));
            // Recognition starts again with the next poll instead of leaving the link marked busy.
            commInProgressFlag = false;
            kx929Connected = false;
            // Recognition stopped the poll timer, so without this restart no further attempt would
            // follow.
            startPoll();
            return;
        }
        // Ties each index to its member, so that entry 2 goes as text into C2 and as a number
        // under the key "C2".
        QString* texts[] = {&C0, &C1, &C2, &C3, &C4, &C5};
        fc::Preferences& store = fc::Preferences::instance();
        for (int i = 0; i < 6; ++i) {
            *texts[i] = coeffArray.at(i);
            // Dereferencing relies on the readable check above, which has already parsed these
            // same six entries.
            store.setValue(QStringLiteral("C%1").arg(i), *fc::readFinite(coeffArray.at(i)));
        }
        coefficients = coeffArray.at(6);
        store.setValue(QStringLiteral("coefficients"), coefficients);
        // Must be cleared before rsbCommUpdateInit below, which returns without asking the band
        // anything while the flag is set.
        commInProgressFlag = false;
        savePreferences();
        dashboardPage->setKx929Status(fc::StatusIcon::Connected, kConnected);
        settingsPage->kx929CommStatusLE->setText(kConnected);
        updateDashStartRunBtnEnabledStatus();
        // A restored run keeps its abandon action until it starts.
        if (!restartMeasurementsFlag)
            setRunButtonAction(RunButtonAction::Start);
        // A restored run without the band can start now. One with the band waits until
        // rsbCommUpdate sees it confirmed or bandCheckFailed gives up waiting. The flag is cleared
        // first so that the run is started once.
        if (restartMeasurementsFlag && !dashMeasRSB_CB->isChecked()) {
            restartMeasurementsFlag = false;
            startMeasurement();
        } else if (dashMeasRSB_CB->isChecked() && !fc::textTransfer()) {
            rsbCommUpdateInit();
        }
    });
}

void FieldConsole::rsbCommUpdateInit() {
    if (!dashMeasRSB_CB->isChecked())
        return;
    // A confirmed band is checked in full again once a day, its clock above all.
    if (rsbConnectedFlag && fc::bandRecheckDue(rsbVerifiedAt, clock().utcNow()))
        rsbConnectedFlag = false;
    // Only an empty status becomes "Detecting"; a text from an earlier check stays until the new
    // answer replaces it.
    if (!rsbConnectedFlag && dashboardPage->rsbStatus().isEmpty())
        dashboardPage->setRsbStatusText(QStringLiteral("Detecting"));
    if (commInProgressFlag)
        return;
    // The poll rests during the check so that its ST command does not come between the band's
    // questions and answers.
    kx929ConnectionTimer->stop();
    // The limit on clock writes counts within one check, so each new check may correct the clock
    // again.
    rsbClockWrites = 0;
    queryBand(fc::BandQuery::GpsMode);
}

// Receives the answers to all three band questions. bandReplyOutcome judges the answer together
// with rsbConnectedFlag, and an answer that needs a closer look goes to checkRSBSettings.
void FieldConsole::rsbCommUpdate(const fc::WorkerResult& reply) {
    if (measurementOwnsLink())
        return;
    const fc::BandReplyOutcome out = fc::bandReplyOutcome(reply, rsbConnectedFlag);
    dashboardPage->setRsbStatus(out.icon, out.text);
    using A = fc::BandReplyOutcome::Action;
    switch (out.action) {
    case A::Lost:
        rsbConnectedFlag = false;
        startPoll();
        updateDashStartRunBtnEnabledStatus();
        bandCheckFailed();
        break;
    case A::Confirmed:
        failedBandChecks = 0;
        startPoll();
        updateDashStartRunBtnEnabledStatus();
        // A restored run starts here, on an answer judged Confirmed, and not already when
        // checkRSBSettings sets rsbConnectedFlag.
        if (restartMeasurementsFlag && dashMeasRSB_CB->isChecked()) {
            restartMeasurementsFlag = false;
            startMeasurement();
        }
        break;
    case A::CheckSettings:
        checkRSBSettings(reply.response);
        break;
    }
}

// Counts failures of every sort: a lost band, an unknown GPS mode, a refused write, a clock that
// will not hold, an exception. The count goes back to zero on a confirmed answer, so it measures
// failures in a row.
void FieldConsole::bandCheckFailed() {
    ++failedBandChecks;
    if (!restartMeasurementsFlag || !dashMeasRSB_CB->isChecked() ||
        failedBandChecks < fc::kMaxFailedBandChecks)
        return;
    // A restored run does not wait for a band that is never confirmed: it starts, and each entry
    // takes the band-failure path until the band answers.
    fc::ErrorLog::warning(QStringLiteral("The RSB could not be confirmed in %1 checks; the interrupted run "
                                         "resumes and its measurements wait for the RSB")
                              .arg(failedBandChecks));
    restartMeasurementsFlag = false;
    startMeasurement();
}

// Reads the answer according to RSB_Command, since the handler is the same for each question. Each
// branch either sends the next command or ends the check by starting the poll.
void FieldConsole::checkRSBSettings(const QString& response) {
    const bool ok = guarded([&] {
        fc::SettingsPage& s = *settingsPage;
        const std::optional<fc::BandQuery> query = fc::bandQueryOf(RSB_Command);
        if (query == fc::BandQuery::GpsMode) {
            // Takes the answer to a GPS mode write without looking at it: the location is read
            // next whether the switch worked or not.
            const auto readLocationAfterAnyAnswer = [this](const fc::WorkerResult&) {
                rsbLocationUpdateInit();
            };
            switch (fc::gpsModeAction(response, s.RSB_GPS_Chk->isChecked())) {
            case fc::GpsModeAction::ReadLocation:
                rsbLocationUpdateInit();
                break;
            case fc::GpsModeAction::SwitchGpsOn:
                stationLink->sendRsb(QStringLiteral("#GPM,1"), readLocationAfterAnyAnswer);
                break;
            case fc::GpsModeAction::SwitchGpsOff:
                stationLink->sendRsb(QStringLiteral("#GPM,0"), readLocationAfterAnyAnswer);
                break;
            case fc::GpsModeAction::Stop:
                // An unknown GPS mode ends the check; the poll must not stay off.
                startPoll();
                bandCheckFailed();
                break;
            }
        } else if (query == fc::BandQuery::Location) {
            const fc::BandLocation band = fc::parseBandLocation(response);
            // Kept in members because updateLocalSettings takes the location from there, not from
            // the answer.
            rsbLatSet = band.latitude;
            rsbLongSet = band.longitude;
            rsbLatDirSet = band.latitudeDir;
            rsbLongDirSet = band.longitudeDir;
            const fc::PageLocation page = pageLocation(s);
            // Under GPS a field that does not read is filled with the band's location as well.
            const bool pageUnreadable =
                page.latitude != s.RSB_Latit_LE->text() || page.longitude != s.RSB_Longit_LE->text();
            // There are three ways on. A matching location leads straight to the clock. Otherwise
            // the ticked GPS box decides who is right: ticked, the page takes the band's location;
            // unticked, the band is given the page's.
            if (!fc::locationDiffers(band, page) && !(s.RSB_GPS_Chk->isChecked() && pageUnreadable))
                rsbTimeUpdateInit(false);
            else if (s.RSB_GPS_Chk->isChecked())
                updateLocalSettings();
            else
                updateRSBSettings();
        } else if (query == fc::BandQuery::Time) {
            const fc::BandTime t = fc::parseBandTime(response);
            rsbYear = t.fields[0];
            rsbMonth = t.fields[1];
            rsbDay = t.fields[2];
            rsbHour = t.fields[3];
            rsbMinute = t.fields[4];
            rsbSecond = t.fields[5];
            s.RSB_Time_Lbl->setText(fc::bandTimeLabel(t));
            // Base of the running clock on the settings page, which set_RSB_TimeChange moves on by
            // a second per call without asking the band.
            rsbDatetime = t.utc;
            set_RSB_Time_Timer->start(fc::kSecondTick);
            const QDateTime now = clock().utcNow();
            // Without time sync any clock passes. With it, a bad clock is written and read again,
            // and this test repeats. If the limit is n, the check gives up at the bad reading that
            // follows the nth write.
            if (!s.RSB_timeSync_Chk->isChecked() || fc::bandClockAcceptable(t.utc, now)) {
                rsbConnectedFlag = true;
                rsbVerifiedAt = now;
                startPoll();
            } else if (rsbClockWrites >= fc::kMaxClockWritesPerCheck) {
                // The band does not keep the time it is given; writing again would never end. The
                // popup comes first and the poll after it, so no later failure opens another.
                bandCheckFailed();
                errorPopup(
                    QStringLiteral("A problem occurred while attempting to update the RSB Time Settings."));
                startPoll();
            } else {
                updateRSBTime();
            }
        }
    });
    if (!ok) {
        startPoll(); // the check ended on a failure; the next poll tries again
        bandCheckFailed();
    }
}

void FieldConsole::rsbLocationUpdateInit() {
    if (measurementOwnsLink())
        return;
    queryBand(fc::BandQuery::Location);
}

// RSB_Command is set before sending because the answer is interpreted by it. Writes do not go
// through here and leave it unchanged.
void FieldConsole::queryBand(fc::BandQuery query) {
    RSB_Command = fc::bandQueryWord(query);
    stationLink->sendRsb(QLatin1Char('#') + RSB_Command,
                         [this](const fc::WorkerResult& r) { rsbCommUpdate(r); });
}

// errorFlag is the result of the write before it; false also serves when nothing had to be
// written. Success leads to reading the clock, so a time just written is verified by a new
// reading.
void FieldConsole::rsbTimeUpdateInit(bool errorFlag) {
    if (measurementOwnsLink())
        return;
    if (!errorFlag) {
        queryBand(fc::BandQuery::Time);
        return;
    }
    bandCheckFailed();
    // The popup first, then the poll: a poll started under the popup would fail again and again
    // behind it.
    const std::optional<fc::BandQuery> query = fc::bandQueryOf(RSB_Command);
    // Writes leave RSB_Command alone, so it still names the question that led to the failed write:
    // Location for a location write, Time for a clock write.
    if (query == fc::BandQuery::Location)
        errorPopup(
            QStringLiteral("A problem occurred while attempting to update the RSB Location Settings."));
    else if (query == fc::BandQuery::Time)
        errorPopup(QStringLiteral("A problem occurred while attempting to update the RSB Time Settings."));
    startPoll();
}

void FieldConsole::updateLocalSettings() {
    fc::SettingsPage& s = *settingsPage;
    s.RSB_Latit_LE->setText(rsbLatSet);
    s.RSB_Longit_LE->setText(rsbLongSet);
    // Any letter other than "N" selects entry 1, and so does any other than "E" in the next line;
    // an empty direction would therefore also give 1.
    s.RSB_Latit_CB->setCurrentIndex(rsbLatDirSet == QLatin1String("N") ? 0 : 1);
    s.RSB_Longit_CB->setCurrentIndex(rsbLongDirSet == QLatin1String("E") ? 0 : 1);
    savePreferences();
    rsbTimeUpdateInit(false);
}

void FieldConsole::updateRSBSettings() {
    // The outcome goes to rsbTimeUpdateInit, which reads the clock after success and reports the
    // location as failed after an error.
    stationLink->sendRsb(fc::locationWriteCommand(pageLocation(*settingsPage)),
                         [this](const fc::WorkerResult& r) { rsbTimeUpdateInit(r.errorFlag); });
}

void FieldConsole::updateRSBTime() {
    // Counted before sending, so a write that fails counts towards the limit too.
    ++rsbClockWrites;
    stationLink->sendRsb(fc::timeWriteCommand(clock().utcNow()),
                         [this](const fc::WorkerResult& r) { rsbTimeUpdateInit(r.errorFlag); });
}

void FieldConsole::set_RSB_TimeChange() {
    // The clock keeps running even without a settings page to show it. An invalid QDateTime stays
    // invalid here.
    rsbDatetime = rsbDatetime.addSecs(1);
    if (settingsPage)
        settingsPage->RSB_Time_Lbl->setText(fc::bandTimeLabel(rsbDatetime));
}
