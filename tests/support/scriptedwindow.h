// The window on a fresh program directory with a scripted instrument link, a fake clock and the
// popups it would have shown: the ground shared by the tests that drive the connection monitor and the
// run scheduler. A test class derives from it, calls setUpWindow in init() and tearDownWindow in
// cleanup(), and reads the members below.
#pragma once

#include "app/fieldconsole.h"
#include "support/fakeclock.h"
#include "support/scriptedstationlink.h"
#include "support/testprogramdir.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <memory>

namespace fc::test {

class ScriptedWindowFixture {
protected:
    // A spectroradiometer that answers recognition ("KX-929", serial "SN0042", firmware "2.1.7"),
    // "ttySIM" as the only port the system lists, the clock at `utcNow` in UTC, and popups collected.
    void setUpWindow(const QDateTime& utcNow) {
        dir_ = std::make_unique<TestProgramDir>();
        clock_ = std::make_unique<FakeClock>(utcNow, 0);
        popups_.clear();
        link_ = nullptr;
        replies_.clear();
        replies_["ST"] = ScriptedStationLink::ok("KX-929");
        replies_["ID"] = ScriptedStationLink::ok("SN0042");
        replies_["SER"] = ScriptedStationLink::ok("SN0042");
        replies_["FV"] = ScriptedStationLink::ok("2.1.7");
        services_ = WindowServices();
        services_.device.clock = clock_.get();
        services_.device.listPorts = [] { return QStringList{"ttySIM"}; };
        services_.popupObserver = [this](const QString& m) { popups_ << m; };
        services_.stationLink = [this](const ProgramDir&, const Services&) {
            auto link = std::make_unique<ScriptedStationLink>();
            link->replies = replies_;
            link_ = link.get();
            return link;
        };
    }

    void tearDownWindow() {
        w_.reset();
        link_ = nullptr;
        dir_.reset();
        clock_.reset();
    }

    // The default settings with the spectroradiometer on `port`.
    QByteArray settingsWithPort(const QByteArray& port) const {
        QByteArray settings = dir_->read("Settings/default.txt");
        settings.replace("serial_929_comport = None", "serial_929_comport = " + port);
        return settings;
    }
    void writeSettings(const QByteArray& settings) { dir_->write("Settings/settings.txt", settings); }

    // Makes the window with `services_` and builds its main screen, as CONNECT would (a restored run
    // has built it already).
    void openWindow() {
        w_ = std::make_unique<FieldConsole>(1920, 1080, dir_->dir(), services_);
        if (!w_->mainStack)
            w_->mainScreenInit();
    }

    std::unique_ptr<TestProgramDir> dir_;
    std::unique_ptr<FakeClock> clock_;
    // Standing replies of every link the window makes; what a test changes before openWindow counts.
    QHash<QString, WorkerResult> replies_;
    // What the next window is made with; a test may change it before openWindow.
    WindowServices services_;
    std::unique_ptr<FieldConsole> w_;
    ScriptedStationLink* link_ = nullptr; // the link of the current window
    QStringList popups_;
};

} // namespace fc::test
