// The dashboard ("Overview", page 0 of the main stack): the instrument status panel, the run inputs
// with their checks and the time-zone switch, the MEASURE button rule, and the "Latest Measurement"
// panel.
//
// The latest-measurement preview is not built here: `dashGraphContainer` is an empty box of fixed
// height `dashGraphHeight` at the left of the "Latest Measurement" panel, and `setPreviewWidget`
// puts the preview canvas into it. The curve labels and "OPEN IN DATA" at its right are built here
// for the preview to drive.
#pragma once

#include "logic/daysummary.h"
#include "logic/monitor_rules.h"
#include "logic/screentiers.h"
#include "logic/timefields.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace fc {

class Clock;

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    // `clock` gives the local offset and today's sunrise; it outlives the page.
    DashboardPage(QString imageDir, WindowTier metrics, const Clock& clock, QWidget* parent = nullptr);

    // Run inputs
    QCheckBox* dashMeasRSB_CB = nullptr;
    QCheckBox* dashMeasIntvlToggle_CB = nullptr;
    QWidget* dashMeasIntvlWidget = nullptr;
    QCheckBox* dashMeasSunsetToggle_CB = nullptr;
    QLineEdit* startTimeDashLE = nullptr;
    QLineEdit* measIntervalLE = nullptr;
    QLineEdit* endTimeDashLE = nullptr;
    QPushButton* dash_timezoneBtn1 = nullptr;
    QPushButton* dash_timezoneBtn2 = nullptr;
    QPushButton* dashStartRunBtn = nullptr;
    // Under the button: how far the running measurement has got, or the wait for the next one.
    QProgressBar* dashRunProgressBar = nullptr;
    QLabel* dashRunProgressLbl = nullptr;
    // Under those, while MEASURE is greyed: why (also its tooltip).
    QLabel* dashMeasureReasonLbl = nullptr;

    // Status panel
    QLabel* statGBInst1Dot = nullptr;
    QLabel* statGBInst1MeasLbl = nullptr;
    QPushButton* statGBInst1MeasLink = nullptr;
    QLabel* statGBInst2Dot = nullptr;
    QLabel* statGBInst2MeasLbl = nullptr;
    // The last failed measurement, until the next good one; hidden while empty.
    QLabel* lastFailureLbl = nullptr;
    // The group archive's upload ("Uploaded 2 min ago", "14 files waiting", "Upload failed: ...").
    QLabel* statGBArchiveDot = nullptr;
    QLabel* statGBArchiveLbl = nullptr;

    // Latest-measurement panel
    QWidget* dashGraphContainer = nullptr;
    QPushButton* viewLastMeasGraphBtn = nullptr;
    QPushButton* dayViewBtn = nullptr; // the day's measurements over time, on the data page
    QPushButton* lastmeasGHIBtn = nullptr;
    QPushButton* lastmeasDHIBtn = nullptr;
    QPushButton* lastmeasDNIBtn = nullptr;
    // The latest measurement's summary: the band integrals beside the curve labels, PPFD, APE and the
    // result badge (its tooltip lists the flags with their reasons) below them.
    QLabel* lastmeasGHIValueLbl = nullptr;
    QLabel* lastmeasDHIValueLbl = nullptr;
    QLabel* lastmeasDNIValueLbl = nullptr;
    QLabel* lastmeasPPFDLbl = nullptr;
    QLabel* lastmeasAPELbl = nullptr;
    QLabel* lastmeasResultLbl = nullptr;
    QLabel* lastmeasFlagsLbl = nullptr;
    void showSummary(const fc::summary::Row& row);

    // Validation state of the three time fields.
    bool startTimeError = true;
    bool endTimeError = true;
    bool intervalTimeError = true;
    bool invalidInputFlag = true;

    // Failures of the page's own handlers (the sunrise fill) go here; the window logs and shows them.
    std::function<void(const std::exception&)> reportFailure;

    void setPreviewWidget(QWidget* preview);

    void timeInputChanged(QLineEdit* field);
    void utcToLocalTime();
    void sunriseToggleChanged();
    void rsbToggleChanged();
    void rsbIntervalToggleChanged();
    void updateDashStartRunBtnEnabledStatus();
    // A measurement worker's progress: the bar at `percent` and the step under it.
    void updateProgressWheel(int percent, const QString& step);
    // A scheduled run waits: no bar, "Measuring in " and the time left.
    void showWaitCountdown(qint64 seconds);
    void clearProgress();

    // The start and end fields are read in the zone the first button names.
    bool fieldsShowUtc() const;
    // The six run inputs (both check boxes of the Measure panel, the sunrise box, three fields).
    void setRunInputsEnabled(bool enabled);

    QString kx929Status() const;
    QString rsbStatus() const;
    void setKx929Status(StatusIcon icon, const QString& text);
    void setKx929StatusText(const QString& text);
    void setRsbStatus(StatusIcon icon, const QString& text);
    void setRsbStatusText(const QString& text);
    void setArchiveStatus(StatusIcon icon, const QString& text);
    void clearMoreInfoLink();
    // An empty line hides the last failure.
    void showLastFailure(const QString& line);

    static QString validTimeStyle();
    static QString invalidTimeStyle();

private:
    QWidget* buildStatusPanel();
    QWidget* buildMeasurePanel();
    QWidget* buildLatestPanel();
    QLineEdit* makeTimeField();
    QPushButton* makeZoneButton();
    void setIcon(QLabel* dot, StatusIcon icon);
    void showMeasureBlockedReasons(const MeasureRuleInputs& inputs);
    bool& errorFlagOf(QLineEdit* field);

    QString imageDir_;
    WindowTier metrics_;
    const Clock& clock_;
    QVBoxLayout* previewLayout_ = nullptr;
};

} // namespace fc
