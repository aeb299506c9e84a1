#include "app/application.h"

#include "app/closesignals.h"
#include "app/fieldconsole.h"
#include "base/errorlog.h"
#include "base/stalefiles.h"
#include "logic/ASTM_Standards.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace fc {

std::vector<StartupStep> startupSteps() {
    return {
        [](const ProgramDir& dir) {
            for (const QString& path : removeStaleSaveFiles(dir))
                ErrorLog::warning(
                    QStringLiteral("Removed '%1', left behind by a save that was cut off.").arg(path));
        },
        // Read once, before any window: the canvas and the graph tool only ever read the lists.
        [](const ProgramDir& dir) { ASTM_Standards::load(dir); },
    };
}

int runApplication(int argc, char* argv[], const ProgramDir& programDir, const WindowServices& services,
                   const std::function<void(FieldConsole&)>& onStarted,
                   const std::vector<StartupStep>& steps) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fieldconsole"));
    return runWindow(programDir, services, onStarted, steps);
}

int runWindow(const ProgramDir& programDir, const WindowServices& services,
              const std::function<void(FieldConsole&)>& onStarted, const std::vector<StartupStep>& steps) {
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect(0, 0, 1920, 1080);
    CloseOnSignals closeOnSignals;
    // The steps log into the program directory's error log, which the window then keeps using.
    ErrorLog::configure(programDir.root() + QStringLiteral("/errorLog.log"));
    for (const StartupStep& step : steps)
        step(programDir);
    FieldConsole window(screen.width(), screen.height(), programDir, services);
    closeOnSignals.setWindow(&window);
    // A window manager maximises the window; without one (a kiosk session, a bare X server) the
    // request goes unanswered and the window would keep its first, small size with CONNECT off
    // screen. It is given the work area first, so it fills the screen either way.
    if (primary)
        window.setGeometry(primary->availableGeometry());
    window.showMaximized();
    if (onStarted)
        QTimer::singleShot(0, &window, [&window, &onStarted] { onStarted(window); });
    return QApplication::exec();
}

} // namespace fc
