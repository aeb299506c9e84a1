// The window's side of the settings page: building it, the settings writer and the unsaved-changes
// prompt.
#include "app/fieldconsole.h"
#include "app/stationnetwork.h"
#include "settings/settingspage.h"
#include "widgets/stackedwidget.h"

#include <QTimer>

// The hooks capture the window and hold the addresses of two of its flags, so the window has to
// outlive the page's use of them.
void FieldConsole::buildSettingsPage() {
    fc::SettingsPageHooks hooks;
    // The texts and coefficients are read when the page calls this hook, so it gets the values of
    // that moment and not those of the time the page was built.
    hooks.coefficientTexts = [this] {
        return std::pair{std::array<QString, 6>{C0, C1, C2, C3, C4, C5}, coefficients};
    };
    hooks.afterWrite = [this] {
        rsbConnectedFlag = false;
        applyCanvasSettings();
    };
    hooks.reportFailure = [this](const std::exception& e) { reportFailure(e); };
    hooks.showMessage = [this](const QString& message) { errorPopup(message); };
    hooks.pollTimer = kx929ConnectionTimer;
    hooks.pollInterval = services.device.intervals.connectionPoll;
    hooks.listPorts = services.device.listPorts;
    hooks.settingsChangedFlag = &settingsChangedFlag;
    hooks.cancelScreenChange = &cancelScreenChange;
    // Any additions to the hooks have to come before the constructor call below, which moves them
    // away.
    if (stationNetwork_)
        networkHooks(hooks);
    settingsPage =
        new fc::SettingsPage(programDir, imageDir, metrics.settingsSubtitleWidth, std::move(hooks));
    if (stationNetwork_)
        showArchiveStatus(stationNetwork_->archiveStatus());
    savePrefFlag = settingsPage->savePrefFlag;
    mainStack->addWidget(settingsPage);
}

// Without a settings page there is nothing to save, and the call returns quietly.
void FieldConsole::savePreferences() {
    if (settingsPage)
        settingsPage->savePreferences();
}

void FieldConsole::wantToSaveChangesPopup() {
    if (settingsPage)
        settingsPage->wantToSaveChangesPopup();
}
