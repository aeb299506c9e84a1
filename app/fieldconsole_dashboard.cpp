// The window's side of the dashboard: building the page and handing its widgets to the window.
#include "app/fieldconsole.h"
#include "app/runscheduler.h"
#include "app/stationnetwork.h"
#include "dashboard/dashboardpage.h"
#include "logic/monitor_rules.h"
#include "widgets/stackedwidget.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

void FieldConsole::buildDashboardPage() {
    dashboardPage = new fc::DashboardPage(imageDir, metrics, clock());
    dashboardPage->reportFailure = [this](const std::exception& e) { reportFailure(e); };
    fc::DashboardPage* d = dashboardPage;
    dashMeasRSB_CB = d->dashMeasRSB_CB;
    dashMeasIntvlToggle_CB = d->dashMeasIntvlToggle_CB;
    dashMeasIntvlWidget = d->dashMeasIntvlWidget;
    dashMeasSunsetToggle_CB = d->dashMeasSunsetToggle_CB;
    startTimeDashLE = d->startTimeDashLE;
    measIntervalLE = d->measIntervalLE;
    endTimeDashLE = d->endTimeDashLE;
    dash_timezoneBtn1 = d->dash_timezoneBtn1;
    dash_timezoneBtn2 = d->dash_timezoneBtn2;
    dashStartRunBtn = d->dashStartRunBtn;
    statGBInst1MeasLbl = d->statGBInst1MeasLbl;
    statGBInst1MeasLink = d->statGBInst1MeasLink;
    statGBInst2MeasLbl = d->statGBInst2MeasLbl;
    viewLastMeasGraphBtn = d->viewLastMeasGraphBtn;
    if (stationNetwork_)
        showArchiveStatus(stationNetwork_->archiveStatus());
    // One click handler; what it does follows the button's state (start, stop, abandon).
    connect(dashStartRunBtn, &QPushButton::clicked, this, [this] { scheduler_->runButtonClicked(); });
    // Ticking "Run with RSB" with the KX-929 connected: the band check begins with the next poll, up
    // to a poll interval and its exchanges away. The row says at once that it is on its way.
    connect(dashMeasRSB_CB, &QCheckBox::clicked, this, [this](bool on) {
        if (on && kx929Connected && dashboardPage->kx929Status() == fc::kConnectedStatus &&
            dashboardPage->rsbStatus().isEmpty())
            dashboardPage->setRsbStatusText(QStringLiteral("Detecting"));
    });
    connect(kx929ConnectionTimer, &QTimer::timeout, this, &FieldConsole::commStatusUpdate);
    connect(runWaitTimer, &QTimer::timeout, this, [this] { dashWaitTimeUpdate(startingTime); });
    connect(autoRunTimer, &QTimer::timeout, this, [this] { scheduler_->takeScheduledMeasurement(); });
    set_RSB_Time_Timer = new QTimer(this);
    connect(set_RSB_Time_Timer, &QTimer::timeout, this, &FieldConsole::set_RSB_TimeChange);
    mainStack->addWidget(dashboardPage);
}

void FieldConsole::updateDashStartRunBtnEnabledStatus() {
    if (dashboardPage)
        dashboardPage->updateDashStartRunBtnEnabledStatus();
    // Every change of an instrument's status or of the run passes here.
    if (stationNetwork_)
        stationNetwork_->windowChanged();
}
