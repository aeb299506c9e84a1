// The settings page (page 2 of the main stack): the serial port, what the connection monitor learned
// about the spectroradiometer, and the shadow band's site, GPS use, clock sync and edge angle. Edits
// stay on the page until saved; leaving with unsaved edits asks to save, discard or stay.
#pragma once

#include "base/directories.h"
#include "base/preferences.h"
#include "base/timing.h"
#include "logic/networksettings.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <chrono>
#include <exception>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace fc {

class ArchiveSection;

struct SettingsPageHooks {
    // The serial ports to offer, in the order the system reports them; none given: the system's.
    std::function<QStringList()> listPorts;
    // The window's coefficient texts C0..C5 and their joined text.
    std::function<std::pair<std::array<QString, 6>, QString>()> coefficientTexts;
    // After a save that wrote the file: the band must be checked again.
    std::function<void()> afterWrite;
    // Failures are logged and shown by the window; `showMessage` shows a popup with a given text.
    std::function<void(const std::exception&)> reportFailure;
    std::function<void(const QString&)> showMessage;
    // The connection poll, started or stopped by every save according to the port.
    QTimer* pollTimer = nullptr;
    std::chrono::milliseconds pollInterval = Intervals{}.connectionPoll;
    // network.txt as the station runs it, the host's station name (shown when none is set), and what
    // happens after the page has written the file and when "Upload now" is clicked.
    std::function<NetworkSettings()> networkSettings;
    std::function<QString()> hostStationName;
    std::function<void(const NetworkSettings&)> networkSaved;
    std::function<void()> uploadNow;
    // Where the page keeps its unsaved-changes and stay-on-page marks when the window holds them.
    bool* settingsChangedFlag = nullptr;
    bool* cancelScreenChange = nullptr;
};

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSelectPort = QStringLiteral("- Select -");
    // After a saved port that the system does not list now.
    static inline const QString kNotPresent = QStringLiteral(" (not present)");

    SettingsPage(ProgramDir dir, QString imageDir, int subtitleWidth, SettingsPageHooks hooks,
                 QWidget* parent = nullptr);

    QComboBox* KX929comportCB = nullptr;
    QLineEdit* kx929CommStatusLE = nullptr;
    QLineEdit* set_T1G1_instModelLE = nullptr;
    QLineEdit* set_T1G1_instSerialLE = nullptr;
    QLineEdit* set_T1G1_instFirmVerLE = nullptr;
    QCheckBox* RSB_GPS_Chk = nullptr;
    QCheckBox* RSB_timeSync_Chk = nullptr;
    QLineEdit* RSB_Latit_LE = nullptr;
    QComboBox* RSB_Latit_CB = nullptr;
    QLineEdit* RSB_Longit_LE = nullptr;
    QComboBox* RSB_Longit_CB = nullptr;
    QLabel* RSB_Time_Lbl = nullptr;
    QLineEdit* RSB_edgeAngle_LE = nullptr;
    QPushButton* set_tab1_saveBtn = nullptr;
    QPushButton* edgeAngleInfoBtn = nullptr;
    QWidget* edgeAngleExplanation = nullptr;
    // "Start at login": the desktop's autostart entry, written or removed at once (not a settings key).
    QCheckBox* startAtLogin_Chk = nullptr;
    std::array<QWidget*, 3> sections{}; // spectroradiometer, shadow band, archive
    std::array<QPushButton*, 3> collapseButtons{};
    // "ARCHIVE AND MONITORING": network.txt's keys, the archive's status and "Upload now".
    ArchiveSection* archiveSection = nullptr;
    // Text-transfer build: the measurement-box port, built but never placed on the page.
    QComboBox* boxComportCB = nullptr;

private:
    bool ownChangedFlag_ = false;
    bool ownCancelFlag_ = false;

public:
    bool& settingsChangedFlag;
    bool& cancelScreenChange;
    bool latitudeError = false;
    bool longitudeError = false;
    bool edgeAngleError = false;
    bool savePrefFlag = false; // the saved port is missing: save once the page is built

    void collapse(int sectionIndex);
    void showEdgeAngleExplanation();
    void GPS_State_Changed();
    void latitudeFloatTest();
    void longitudeFloatTest();
    void latLongCB_Changed();
    void edgeAngleValueTest();
    bool floatTestSettings(double maxVal, double minVal, QLineEdit* widget);
    void enablePrefSave();
    bool anyFieldInvalid() const;

    // The prompt shown before leaving with unsaved edits; sets cancelScreenChange when the user stays.
    void wantToSaveChangesPopup();
    void wantToSaveChangesYes();
    void wantToSaveChangesNo();
    void wantToSaveChangesCancel();

    // Writes the settings file from the page and applies it; starts or stops the poll.
    void savePreferences();
    // The Save button: as savePreferences, and when a field is invalid the operator is told which.
    void saveClicked();
    // The fields that keep a save from writing, with what each must hold; empty when none.
    QStringList invalidFields() const;
    // The port list as the system reports it now, the port chosen on the page kept chosen; marks no
    // change. Run whenever the page is shown, so a port that has come or gone since is seen.
    void refreshPortList();

    // The values the page would save.
    SettingsPageValues pageValues() const;

private:
    QWidget* buildHeader();
    QWidget* buildSpectroradiometerSection(QWidget* parent);
    QWidget* buildBandSection(QWidget* parent);
    QWidget* buildStationPcSection(QWidget* parent);
    void startAtLoginChanged(bool on);
    QWidget* sectionTitle(const QString& text, int index, QWidget* parent);
    QLabel* subtitle(const QString& text, QWidget* parent);
    QGridLayout* sectionGrid(QWidget* body, const QString& left, const QString& right);
    void fillPortList(QComboBox* box, const QString& saved);
    void restoreFromStore();
    void styleSaveButton(bool enabled);
    void closePrompt();
    void setLocationEditable(bool editable);

    ProgramDir dir_;
    QString imageDir_;
    int subtitleWidth_;
    SettingsPageHooks hooks_;
    bool building_ = true;
    bool collapseToggled_ = false;
    QDialog* prompt_ = nullptr;
};

} // namespace fc
