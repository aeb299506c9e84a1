// The instrument side of the window's start-up and shut-down.
#include "app/clock.h"
#include "app/fieldconsole.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

void FieldConsole::initialStartUp() {
    const fc::RunState state = fc::readRunState(programDir);
    if (!state.measurementInProgress)
        return;
    oneShotFlag = false;
    restartMeasurementsFlag = true;
    setHeaderStatus(QStringLiteral("Scheduled measurements were interrupted at ") + state.datetime +
                    QStringLiteral(" UTC"));
}

void FieldConsole::stopWorkersForClose() {}

void FieldConsole::stopSingleSpectrumWorker() {}

std::optional<fc::RunState> FieldConsole::runStateForClose() {
    if (!mainScreenBuilt)
        return std::nullopt;
    fc::RunState state;
    // A run restored at start-up that has not been resumed yet is still a run to resume next time.
    state.measurementInProgress =
        measurementInProgressFlag ||
        (restartMeasurementsFlag && dashStartRunBtn && dashStartRunBtn->text() == QLatin1String("STOP"));
    if (startTimeDashLE)
        state.startTime = startTimeDashLE->text();
    if (endTimeDashLE)
        state.endTime = endTimeDashLE->text();
    if (measIntervalLE)
        state.intervalTime = measIntervalLE->text();
    if (dashMeasRSB_CB)
        state.useRSB = dashMeasRSB_CB->isChecked();
    if (dashMeasSunsetToggle_CB)
        state.sunset = dashMeasSunsetToggle_CB->isChecked();
    state.datetime = fc::runStateTimeText(fc::Clock::current().utcNow());
    return state;
}
