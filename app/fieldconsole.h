// The top-level window of the program: welcome screen, main screen frame (side menu, header, page
// stack), error popup, start-up and shut-down. State shared with the pages is kept in public fields.
//
// Where the methods live (so each subsystem edits only its own files; the map of the whole source is
// ARCHITECTURE.md):
//   app/fieldconsole.cpp            construction, welcome screen, error reporting, closeEvent
//   app/fieldconsole_frame.cpp      mainScreenInit, side menu, header, updateHeaderLabel, page switches
//   app/fieldconsole_popup.cpp      errorPopup and its backdrop
//   app/fieldconsole_dashboard.cpp   buildDashboardPage and the dashboard's operations
//   app/fieldconsole_startup.cpp     initialStartUp, worker stop at close, run state for the close
//   app/fieldconsole_datapage.cpp      buildDataPage
//   app/fieldconsole_settingspage.cpp  buildSettingsPage, the unsaved-changes prompt
//   app/fieldconsole_station.cpp     the run and monitor operations, handed to the two objects below
//   app/runscheduler.cpp             RunScheduler: MEASURE, waits, starting and ending measurements
//   app/connectionmonitor.cpp        ConnectionMonitor: the poll, recognition, the band check
//   app/fieldconsole_network.cpp     the archive upload and the health file, wired to the pages
//   app/fieldconsole_preview.cpp     the dashboard's preview and its "OPEN IN DATA" (installLatestPreview)
#pragma once

#include "base/directories.h"
#include "base/runstate.h"
#include "instrument/stationlink.h"
#include "logic/screentiers.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

class QCheckBox;
class QDialog;
class QGraphicsDropShadowEffect;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSystemTrayIcon;
class QTimer;
class QWidget;
class initStackedWidget;
class popupGraph;
namespace fc {
class ConnectionMonitor;
class DashboardPage;
class RunScheduler;
class SettingsPage;
class Summariser;
enum class RunButtonAction;
class StationNetwork;
struct ArchiveStatus;
struct SettingsPageHooks;
struct WindowHealth;
} // namespace fc
class mainStackedWidget;

// What the window takes from its surroundings: the services it hands to its pages and workers, how
// the link to the instruments is made, and where its popups go. The defaults are the program's own;
// tests give scripted links, fake clocks and popup observers.
struct WindowServices {
    fc::Services device;
    using StationLinkFactory =
        std::function<std::unique_ptr<fc::StationLink>(const fc::ProgramDir&, const fc::Services&)>;
    StationLinkFactory stationLink = fc::makeWorkerStationLink;
    // Modal popups report here instead of showing when it is set (unattended runs, tests).
    using PopupObserver = std::function<void(const QString& message)>;
    PopupObserver popupObserver;
    // Opens a web address in the system browser; false when no browser could be started. Unset: the
    // desktop's own (QDesktopServices).
    std::function<bool(const QString& address)> openInBrowser;
};

class FieldConsole : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kDefaultErrorMessage = QStringLiteral("It seems like something went wrong.");
    static inline const QString kWelcomeStatus = QStringLiteral("Hello and welcome, you are ready to go!");

    FieldConsole(int screenWidth, int screenHeight, fc::ProgramDir programDir = fc::ProgramDir(),
                 WindowServices services = WindowServices(), QWidget* parent = nullptr);
    ~FieldConsole() override;

    // ---- Construction inputs and derived metrics
    const fc::ProgramDir programDir;
    const WindowServices services;
    const fc::Clock& clock() const { return *services.device.clock; }
    QString imageDir; // "<program directory>/Images"
    int screenWidth;
    int screenHeight;
    double letterPixelWidth = 0.0;
    int workAreaBottom = 0;
    fc::WindowTier metrics;

    // ---- Window state
    bool restartMeasurementsFlag = false;
    bool oneShotFlag = true;
    bool measurementInProgressFlag = false;
    bool initialMeasurementFlag = false;
    bool commInProgressFlag = false;
    bool kx929Connected = false;
    bool rsbConnectedFlag = false;
    bool rsbExists = true;
    bool lastRunWithRSB = false;
    bool settingsChangedFlag = false;
    bool cancelScreenChange = false;
    bool savePrefFlag = false;
    // The schedule inputs' validation state is the dashboard's (dashboardPage->invalidInputFlag).
    QDateTime startingTime;
    QString C0 = QStringLiteral("0"), C1 = QStringLiteral("0"), C2 = QStringLiteral("0"),
            C3 = QStringLiteral("0"), C4 = QStringLiteral("0"), C5 = QStringLiteral("0");
    QString coefficients = QStringLiteral("0,0,0,0,0,0");
    fc::PreviewRows latestGraphData;
    bool menuCollapsed = false;
    QString btnSelected = QStringLiteral("Home");
    QString latestError;            // the last failure text reported by a handler
    QString latestMeasurementError; // the last worker error, shown by the "more info" link
    bool mainScreenBuilt = false;

    // ---- Timers (created with the window, connected by their owners when the main screen is built)
    QTimer* kx929ConnectionTimer = nullptr; // connection poll, 7000 ms
    QTimer* runWaitTimer = nullptr;         // countdown to startingTime, 1000 ms
    QTimer* autoRunTimer = nullptr;         // single shot: the next scheduled measurement
    QTimer* clockTimer = nullptr;           // header clock, 1000 ms

    // ---- Screens
    QScrollArea* windowScrollArea = nullptr;
    initStackedWidget* initStack = nullptr;
    QPushButton* connectBtn = nullptr;
    mainStackedWidget* mainStack = nullptr;
    QWidget* sideMenu = nullptr;
    QPushButton* menuHeadBtn = nullptr;
    QPushButton* dashboardMenuBtn = nullptr;
    QPushButton* dataMenuBtn = nullptr;
    QPushButton* settingsMenuBtn = nullptr;
    QPushButton* contactMenuBtn = nullptr;
    QPushButton* hideMenuBtn = nullptr;
    QWidget* dashboardMenuRow = nullptr;
    QWidget* dataMenuRow = nullptr;
    QWidget* settingsMenuRow = nullptr;
    QWidget* contactMenuRow = nullptr;
    QWidget* hideMenuRow = nullptr;
    QWidget* headerPanel = nullptr;
    QLabel* utcTimeLbl = nullptr;      // header clock
    QLabel* headerStatusLbl = nullptr; // header status line
    QString contactAddress;            // chosen from the longitude when the main screen is built
    QSystemTrayIcon* trayIcon = nullptr;

    // ---- Dashboard widgets (built with the dashboard page; null until then)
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
    // The status dots are the dashboard's alone: set through dashboardPage->setKx929Status and
    // setRsbStatus, at their one size.
    QLabel* statGBInst1MeasLbl = nullptr;
    QPushButton* statGBInst1MeasLink = nullptr;
    QLabel* statGBInst2MeasLbl = nullptr;
    QPushButton* viewLastMeasGraphBtn = nullptr;

    // ---- Frame operations (app/fieldconsole_frame.cpp)
    void mainScreenInit();
    void homePageInit();
    void dataPageInit();
    void settingsPageInit();
    void collapseMenu();
    void expandMenu();
    void toggleMenu();
    void openContactPage();
    void updateClock();
    bool showLocalTime() const; // the dashboard's first time-zone button reads "Local"
    void setHeaderStatus(const QString& text);
    void updateHeaderLabel(const QString& response, bool errorFlag, const QString& detailedResponse);

    // The modal error popup over its backdrop; returns when the user has closed it.
    void errorPopup(const QString& message = kDefaultErrorMessage);
    bool errorPopupOpen() const;

    // The handlers' convention: the failure becomes one text (kind, line, file, message), stored as
    // latestError, written to the error log at ERROR, then the error popup with its default text.
    void reportFailure(const std::exception& e, std::source_location where = std::source_location::current());

    // Runs `work`, reporting any failure it throws as reportFailure does. Returns false on failure.
    template <typename Work>
    bool guarded(Work&& work, std::source_location where = std::source_location::current()) {
        try {
            work();
            return true;
        } catch (const std::exception& e) {
            reportFailure(e, where);
            return false;
        }
    }

    // ---- Pages (each defined in app/fieldconsole_<subsystem>.cpp)
    void buildDashboardPage();     // dashboard: page 0, "Overview"
    void buildInstrumentPage();    // frame: text-transfer build's page 1
    void buildDataPage();          // datapage: "Visualization" over the graph tool
    void buildSettingsPage();      // settingspage: may set savePrefFlag
    void savePreferences();        // settingspage: the settings writer as the page runs it
    void wantToSaveChangesPopup(); // settingspage: asks to save unsaved settings; may set cancelScreenChange
    // The plot canvases of the data page and the preview (datapage), given the settings they show
    // whenever they are shown or refreshed and after the settings are written.
    QList<QPointer<popupGraph>> canvases_;
    void applyCanvasSettings();

    // ---- Instrument side of start-up and shut-down (app/fieldconsole_startup.cpp)
    void initialStartUp();
    void stopWorkersForClose();
    void stopSingleSpectrumWorker(); // after a measurement error: stop it if running and wait
    // The run state to write at close, with start and end in UTC; empty when nothing may be written.
    std::optional<fc::RunState> runStateForClose();

    // ---- Run scheduler (app/runscheduler.h; these operations are carried out by it)
    fc::DashboardPage* dashboardPage = nullptr;
    QList<QDateTime> measurementSchedule;
    int scheduleIndex = 0;
    bool noWaitTimeFlag = false;
    void startMeasurement();
    void nextMeasurementUpdate();
    void oneshotMeasurement();
    void dashWaitTimeUpdate(const QDateTime& startTime);
    void enableStart();
    void cancelSerDirectRun();
    void clearPreviousRun();
    void setRunButtonAction(fc::RunButtonAction action);
    void updateDashStartRunBtnEnabledStatus();
    // The daily summaries (kept by the run scheduler): each measurement checked once its files are
    // written; `summarised` is where the rest of the program hears of a measurement's result.
    fc::Summariser& summariser();
    // The preview's refresh; set by the preview when it is built.
    std::function<void()> updateDashGraph;

    // ---- Connection monitor (app/connectionmonitor.h; these operations are carried out by it)
    std::unique_ptr<fc::StationLink> stationLink; // the five instrument workers
    // Made at start-up by the services' factory.
    QString RSB_Command;
    QString rsbLatSet, rsbLongSet, rsbLatDirSet, rsbLongDirSet;
    QString rsbYear, rsbMonth, rsbDay, rsbHour, rsbMinute, rsbSecond;
    QDateTime rsbDatetime;
    QTimer* set_RSB_Time_Timer = nullptr;
    void startPoll();
    void commStatusUpdate();
    void kx929CommUpdate(const fc::WorkerResult& reply);
    void getInstrumentInfo();
    void serialNoUpdate(const fc::WorkerResult& reply);
    void firmwareVersUpdate(const fc::WorkerResult& reply);
    void getKX929Coefficients(const QStringList& coeffArray, const fc::WorkerResult& reply);
    void rsbCommUpdateInit();
    void rsbCommUpdate(const fc::WorkerResult& reply);
    void checkRSBSettings(const QString& response);
    void rsbLocationUpdateInit();
    void rsbTimeUpdateInit(bool errorFlag);
    void updateLocalSettings();
    void updateRSBSettings();
    void updateRSBTime();
    void set_RSB_TimeChange();

    // ---- Settings page (app/fieldconsole_settingspage.cpp)
    fc::SettingsPage* settingsPage = nullptr;

    // ---- The group's network: upload to the archive, health for Prometheus (app/fieldconsole_network.cpp)
    // The network object (made by startStationNetwork once the main screen is built; null before).
    fc::StationNetwork* network() const { return stationNetwork_.get(); }
    void startStationNetwork();
    fc::WindowHealth windowHealth() const;
    void showArchiveStatus(const fc::ArchiveStatus& status);
    void networkHooks(fc::SettingsPageHooks& hooks);
    // Around each measurement: no upload starts while its files are being written; at its end it is
    // counted by its summary's result ("good", "suspect", "bad"; "failed" when it wrote no file; empty:
    // stopped, not counted) and its files are sent.
    void measurementStarting();
    void measurementEnded(const QString& result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWelcomeScreen();
    void buildSideMenu(QWidget* menu);
    QWidget* buildHeader();
    void styleMenuEntries();
    void switchMainPage(const QString& entry, int index);
    QWidget* menuRow(QPushButton* button, QWidget* parent);

    // The window's own state, apart from the named flags, fields and timers above, lives in these
    // objects. The network comes first, so that it outlives the scheduler and the monitor, which
    // report to it.
    std::unique_ptr<fc::StationNetwork> stationNetwork_;
    std::unique_ptr<fc::RunScheduler> scheduler_;
    std::unique_ptr<fc::ConnectionMonitor> monitor_;
    bool previewLoaded_ = false; // the preview file is written back only when it was read
    QPointer<QDialog> errorDialog_;
    QPointer<QWidget> errorBackdrop_;
};
