// The instrument side of the window's start-up and shut-down: the workers, the interrupted run and
// the run state written at close.
#include "app/fieldconsole.h"
#include "app/runscheduler.h"
#include "base/clock.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/preferences.h"
#include "dashboard/dashboardpage.h"
#include "instrument/stationlink.h"
#include "logic/timefields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

void FieldConsole::initialStartUp() {
    if (!stationLink)
        stationLink = services.stationLink(programDir, services.device);

    // A missing or damaged run state is reported and resumes nothing; the station is still polled.
    fc::RunState state;
    guarded([&] { state = fc::readRunState(programDir); });
    if (state.measurementInProgress) {
        oneShotFlag = false;
        restartMeasurementsFlag = true;
        setHeaderStatus(QStringLiteral("Scheduled measurements were interrupted at ") + state.datetime +
                        QStringLiteral(" UTC"));
        startTimeDashLE->setText(state.startTime);
        endTimeDashLE->setText(state.endTime);
        measIntervalLE->setText(state.intervalTime);
        dashMeasRSB_CB->setChecked(state.useRSB);
        {
            // The run itself fills in its daylight window; filling today's here would fail (popup, and
            // the option switched off) on a day without sunrise at a polar site.
            const QSignalBlocker quiet(dashMeasSunsetToggle_CB);
            dashMeasSunsetToggle_CB->setChecked(state.sunset);
        }
        dashMeasIntvlToggle_CB->setChecked(true);
        dashboardPage->setRunInputsEnabled(false);
        dashStartRunBtn->setText(QStringLiteral("STOP"));
        dashStartRunBtn->setEnabled(true);
        setRunButtonAction(fc::RunButtonAction::ClearPrevious);
    }
    if (fc::Preferences::instance().text(QStringLiteral("serial_929_comport")) != QLatin1String("None"))
        commStatusUpdate();
}

void FieldConsole::stopWorkersForClose() {
    if (stationLink)
        stationLink->stopAllForClose();
}

void FieldConsole::stopSingleSpectrumWorker() {
    if (stationLink)
        stationLink->stopSingleSpectrum();
}

std::optional<fc::RunState> FieldConsole::runStateForClose() {
    if (!mainScreenBuilt || !dashboardPage)
        return std::nullopt;
    // The file holds UTC: a dashboard showing local times is switched back first.
    if (!dashboardPage->fieldsShowUtc())
        dashboardPage->utcToLocalTime();
    return scheduler_->runStateNow();
}
