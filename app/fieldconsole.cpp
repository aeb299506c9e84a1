#include "app/fieldconsole.h"

#include "app/connectionmonitor.h"
#include "app/runscheduler.h"
#include "app/stationnetwork.h"

#include "base/clock.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/preferences.h"
#include "buildconfig.h"
#include "widgets/palette.h"
#include "widgets/stackedwidget.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The bottom edge of the work area of the monitor holding (0, 0); the screen height when the
// platform reports no such monitor.
// Runs one start-up step; a failure is written to the error log and ends only that step.
template <typename Step>
void logged(Step&& step, std::source_location where = std::source_location::current()) {
    try {
        step();
    } catch (const std::exception& e) {
        fc::ErrorLog::error(fc::errorText(e, where));
    }
}

int workAreaBottomAtOrigin(int fallback) {
    if (QScreen* screen = QGuiApplication::screenAt(QPoint(0, 0)))
        return screen->availableGeometry().bottom();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().bottom();
    return fallback;
}
} // namespace

FieldConsole::FieldConsole(int screenWidth, int screenHeight, fc::ProgramDir dir, WindowServices services,
                           QWidget* parent)
    : QMainWindow(parent), programDir(std::move(dir)), services(std::move(services)),
      screenWidth(screenWidth), screenHeight(screenHeight),
      scheduler_(std::make_unique<fc::RunScheduler>(*this)),
      monitor_(std::make_unique<fc::ConnectionMonitor>(*this)) {
    // Timers live as long as the window, so shut-down can always stop them.
    kx929ConnectionTimer = new QTimer(this);
    runWaitTimer = new QTimer(this);
    autoRunTimer = new QTimer(this);
    autoRunTimer->setSingleShot(true);
    clockTimer = new QTimer(this);
    connect(clockTimer, &QTimer::timeout, this, &FieldConsole::updateClock);

    windowScrollArea = new QScrollArea(this);
    windowScrollArea->setObjectName(QStringLiteral("windowScrollArea"));
    windowScrollArea->setWidgetResizable(true);
    windowScrollArea->setFrameShape(QFrame::NoFrame);
    windowScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    windowScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll areas only frame the pages: a Tab stop on one shows nothing and seems lost.
    windowScrollArea->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(windowScrollArea);

    // Every file read here may be missing or damaged on a station PC. Each step that fails is logged
    // and ends only itself: the window always reaches a usable screen, and the steps after it run.
    imageDir = programDir.path(QStringLiteral("Images"));
    // The style sheet names its pictures as "images:<file>".
    QDir::setSearchPaths(QStringLiteral("images"), {imageDir});
    letterPixelWidth = fc::letterPixelWidthFor(screenWidth);
    workAreaBottom = workAreaBottomAtOrigin(screenHeight - 1);
    metrics = fc::windowTierFor(screenWidth);
    fc::ErrorLog::configure(programDir.root() + QStringLiteral("/errorLog.log"));
    startingTime = clock().utcNow();

    // Without a readable run state no run is resumed; the next close writes a whole one.
    logged([&] { restartMeasurementsFlag = fc::readRestartFlag(programDir); });
    logged([&] {
        setStyleSheet(QString::fromUtf8(
            fc::readProgramFile(programDir, QStringLiteral("Style/fieldconsole.stylesheet"))));
    });
    if (fc::textTransfer()) {
        setWindowTitle(QStringLiteral("ZENTHA Software"));
        setWindowIcon(QIcon(imageDir + QStringLiteral("/zenthaWinIcon.jpg")));
    } else {
        setWindowTitle(QStringLiteral("Veyra - %1").arg(QString::fromLatin1(fc::kVersion)));
        const QIcon icon(imageDir + QStringLiteral("/veyraToolbarIcon.png"));
        setWindowIcon(icon);
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            trayIcon = new QSystemTrayIcon(icon, this);
            trayIcon->setToolTip(windowTitle());
            trayIcon->show();
        }
    }
    // A preview file that cannot be read starts an empty preview, which close writes back, so the
    // next start finds the file again.
    previewLoaded_ = true;
    guarded([&] { latestGraphData = fc::readPreview(programDir); });
    // The store holds usable values even when loading fails (see Preferences::init).
    guarded([&] { fc::Preferences::instance().init(programDir, clock().utcNow()); });
    if (const std::optional<fc::DamagedSettings> damaged = fc::Preferences::instance().damagedSettings()) {
        // Told once, when the window is up: the damaged file has been moved aside, so the next start
        // finds no damaged file to tell about.
        const QString message =
            QStringLiteral("The settings file could not be read, so the default settings are in use. "
                           "Your file was kept as:\n%1")
                .arg(QDir::toNativeSeparators(damaged->keptAs));
        QTimer::singleShot(0, this, [this, message] { errorPopup(message); });
    }
    // Upload and health run from the start, whichever screen shows: files left from before go up.
    guarded([&] { startStationNetwork(); });
    guarded([&] { buildWelcomeScreen(); });
    if (!connectBtn) {
        // Even the welcome screen failed: CONNECT on its own still leads to the main screen.
        connectBtn = new QPushButton(QStringLiteral("CONNECT"));
        connectBtn->setObjectName(QStringLiteral("connectBtn"));
        connect(connectBtn, &QPushButton::clicked, this, [this] { guarded([this] { mainScreenInit(); }); });
        windowScrollArea->setWidget(connectBtn);
    }
    if (restartMeasurementsFlag)
        guarded([&] { mainScreenInit(); });
    if (connectBtn)
        connectBtn->setEnabled(true);
}

FieldConsole::~FieldConsole() = default;

void FieldConsole::buildWelcomeScreen() {
    initStack = new initStackedWidget;
    initStack->setObjectName(QStringLiteral("initStack"));

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("welcomePage"));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("welcomePicture"));
    picture->setStyleSheet(QStringLiteral("background-color: " FC_BLUE ";"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMaximumWidth(screenWidth / 2);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    QPixmap art(imageDir + QStringLiteral("/ZENTHA-RSB+KX929_welcome screen-XL@2x.png"));
    if (!art.isNull()) {
        // The picture is drawn at twice the pixel density: scaled to twice the work-area height it
        // fills the screen's height exactly.
        art = art.scaledToHeight(2 * workAreaBottom, Qt::SmoothTransformation);
        art.setDevicePixelRatio(2.0);
        picture->setPixmap(art);
    }
    row->addWidget(picture, 1);

    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("welcomeText"));
    right->setStyleSheet(QStringLiteral("QWidget#welcomeText { background-color: white; }"));
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addItem(new QSpacerItem(metrics.welcomeSpacer.width(), metrics.welcomeSpacer.height(),
                                    QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto* title = new QLabel(QStringLiteral("Welcome!"));
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setStyleSheet(
        QStringLiteral("font-size: 36px; font-weight: 600; font-family: 'Open Sans', sans-serif; "
                       "color: " FC_TEXT ";"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(0, metrics.stand6, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* text = new QLabel(QStringLiteral("Spectroradiometer Control and Data\nVisualization Software"));
    text->setObjectName(QStringLiteral("welcomeSubtitle"));
    text->setStyleSheet(
        QStringLiteral("font-size: 20px; font-weight: 500; font-family: 'Open Sans', sans-serif; "
                       "min-width: 454px; color: " FC_TEXT_MUTED ";"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(0, metrics.stand8, QSizePolicy::Minimum, QSizePolicy::Fixed));

    connectBtn = new QPushButton(QStringLiteral("CONNECT"));
    connectBtn->setObjectName(QStringLiteral("connectBtn"));
    connectBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: " FC_BLUE "; color: white; font-size: 18px; font-weight: 500; "
        "font-family: 'Open Sans', sans-serif; min-width: 185px; min-height: 48px; max-height: 48px; "
        "border: none; border-radius: 24px; padding: 0 24px; }"
        "QPushButton:hover { background-color: " FC_BLUE_HOVER "; }"
        "QPushButton:pressed { background-color: " FC_MENU_BLUE "; }"
        "QPushButton:focus { border: 3px solid " FC_FOCUS "; }"
        "QPushButton:disabled { background-color: " FC_BLUE_DISABLED "; }"));
    connectBtn->setCursor(Qt::PointingHandCursor);
    connectBtn->setDefault(true);
    connectBtn->setEnabled(false);
    connect(connectBtn, &QPushButton::clicked, this, [this] { guarded([this] { mainScreenInit(); }); });
    column->addWidget(connectBtn, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("welcomeLogo"));
    const QPixmap logoArt(imageDir + QStringLiteral("/PowerdByZentha.png"));
    if (!logoArt.isNull()) {
        // 68 px wide on screen, drawn from as many device pixels as the screen has: sharp at any scale.
        const qreal ratio = devicePixelRatioF();
        QPixmap sharp = logoArt.scaledToWidth(qRound(68 * ratio), Qt::SmoothTransformation);
        sharp.setDevicePixelRatio(ratio);
        logo->setPixmap(sharp);
    }
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(0, metrics.stand8, QSizePolicy::Minimum, QSizePolicy::Fixed));
    row->addWidget(right, 1);

    initStack->addWidget(page);
    windowScrollArea->setWidget(initStack);
}

void FieldConsole::reportFailure(const std::exception& e, std::source_location where) {
    latestError = fc::errorText(e, where);
    fc::ErrorLog::error(latestError);
    errorPopup();
}

void FieldConsole::closeEvent(QCloseEvent* event) {
    // Each step's failure is ignored so the later steps, above all the run state, still happen.
    try {
        for (QTimer* timer : {autoRunTimer, runWaitTimer, kx929ConnectionTimer, clockTimer})
            timer->stop();
    } catch (...) {
    }
    try {
        stopWorkersForClose();
    } catch (...) {
    }
    try {
        if (errorDialog_)
            errorDialog_->reject();
        if (errorBackdrop_)
            errorBackdrop_->close();
    } catch (...) {
    }
    try {
        if (previewLoaded_)
            fc::writePreview(programDir, latestGraphData);
    } catch (...) {
    }
    try {
        if (const std::optional<fc::RunState> state = runStateForClose())
            fc::writeRunState(programDir, *state);
    } catch (...) {
    }
    if (trayIcon)
        trayIcon->hide();
    event->accept();
}
