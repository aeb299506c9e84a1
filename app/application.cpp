#include "app/application.h"

#include "app/closesignals.h"
#include "app/fieldconsole.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace fc {

int runApplication(int argc, char* argv[], const ProgramDir& programDir,
                   const std::function<void(FieldConsole&)>& onStarted) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fieldconsole"));
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1920, 1080);
    FieldConsole window(screen.width(), screen.height(), programDir);
    CloseOnSignals closeOnSignals(&window);
    window.showMaximized();
    if (onStarted)
        QTimer::singleShot(0, &window, [&window, &onStarted] { onStarted(window); });
    return app.exec();
}

} // namespace fc
