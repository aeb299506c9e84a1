#include "app/application.h"

#include "app/closesignals.h"
#include "base/errorlog.h"
#include "app/fieldconsole.h"
#include "base/stalefiles.h"
#include "logic/ASTM_Standards.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace fc {

int runApplication(int argc, char* argv[], const ProgramDir& programDir, const WindowServices& services,
                   const std::function<void(FieldConsole&)>& onStarted) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fieldconsole"));
    return runWindow(programDir, services, onStarted);
}

int runWindow(const ProgramDir& programDir, const WindowServices& services,
              const std::function<void(FieldConsole&)>& onStarted) {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1920, 1080);
    CloseOnSignals closeOnSignals;
    // The reference spectra are read once, before any window; what goes wrong there is logged in the
    // program directory's error log, which the window then keeps using.
    ErrorLog::configure(programDir.root() + QStringLiteral("/errorLog.log"));
    for (const QString& path : removeStaleSaveFiles(programDir))
        ErrorLog::warning(QStringLiteral("Removed '%1', left behind by a save that was cut off.").arg(path));
    ASTM_Standards::load(programDir);
    FieldConsole window(screen.width(), screen.height(), programDir, services);
    closeOnSignals.setWindow(&window);
    window.showMaximized();
    if (onStarted)
        QTimer::singleShot(0, &window, [&window, &onStarted] { onStarted(window); });
    return QApplication::exec();
}

} // namespace fc
