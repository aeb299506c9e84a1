// The main screen's frame: side menu, header with clock and status line, page area and the menu's
// page switches.
#include "app/fieldconsole.h"

#include "base/clock.h"
#include "base/dialect.h"
#include "base/failure.h"
#include "base/preferences.h"
#include "base/timing.h"
#include "dashboard/dashboardpage.h"
#include "logic/contact.h"
#include "logic/measurementfailure.h"
#include "settings/settingspage.h"
#include "widgets/dropshadow.h"
#include "widgets/palette.h"
#include "widgets/stackedwidget.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <memory>

namespace {
// Kept as constants because collapseMenu blanks the captions and expandMenu has to put the same
// ones back. The leading spaces keep the text clear of the icon.
const QString kDashboardText = QStringLiteral("  Dashboard");
const QString kDataText = QStringLiteral("  Data");
const QString kSettingsText = QStringLiteral("  Settings");
const QString kContactText = QStringLiteral("  Contact");
const QString kHideMenuText = QStringLiteral("  Hide Menu");

// Equal minimum and maximum widths pin the button: 24 px when collapsed, the width of its icon,
// and 156 px when expanded. The unselected background is written exactly as FC_MENU_BLUE, which
// styleMenuEntries relies on when it swaps in the darker colour for the hide entry.
QString entryButtonStyle(bool selected, bool collapsed) {
    const QString background = selected ? QStringLiteral(FC_BLUE) : QStringLiteral(FC_MENU_BLUE);
    const QString width = collapsed ? QStringLiteral("min-width: 24px; max-width: 24px;")
                                    : QStringLiteral("min-width: 156px; max-width: 156px;");
    return QStringLiteral(
               "QPushButton { min-height: 36px; %1 font-size: 16px; font-weight: 400; "
               "font-family: 'Open Sans', sans-serif; text-align: left; color: white; border: none; "
               "background-color: %2; padding: 0px; }"
               "QPushButton:hover { color: " FC_MENU_HOVER_TEXT "; }")
        .arg(width, background);
}

// The stack takes the size of the page shown: the hidden pages ask for no room, so a wide page never
// lays out the others past the window.
void fitStackToShownPage(QStackedWidget& stack) {
    for (int index = 0; index < stack.count(); ++index) {
        // Ignored makes the layout disregard a page's size hint. The choice depends on
        // currentIndex(), so this has to run again after each page switch and after pages are
        // added.
        const auto policy = index == stack.currentIndex() ? QSizePolicy::Expanding : QSizePolicy::Ignored;
        stack.widget(index)->setSizePolicy(policy, policy);
    }
}

// The "#name" selector confines the background and borders to the row, so the button inside does
// not inherit them. The name must therefore equal the row's object name. A selected row ignores
// idleBackground.
QString rowStyle(const QString& name, bool selected, bool collapsed, const QString& menuWidth,
                 const QString& idleBackground = QStringLiteral(FC_MENU_BLUE)) {
    const QString width =
        collapsed ? QStringLiteral("max-width: 60px;") : QStringLiteral("min-width: ") + menuWidth;
    if (selected)
        return QStringLiteral("QWidget#%1 { background-color: " FC_BLUE "; border-top: 5px solid " FC_BLUE
                              "; "
                              "border-bottom: 5px solid " FC_BLUE "; border-left: 4px solid white; %2 }")
            .arg(name, width);
    return QStringLiteral("QWidget#%1 { background-color: %2; border: none; %3 }")
        .arg(name, idleBackground, width);
}
} // namespace

// Puts the button in a row of fixed height between two 20 px spacers. Adding it to the layout
// makes the row its parent, so the button is destroyed with the row.
QWidget* FieldConsole::menuRow(QPushButton* button, QWidget* parent) {
    auto* row = new QWidget(parent);
    // Lets the plain widget paint the background and borders that rowStyle gives it.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setFixedHeight(48);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(button);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return row;
}

// Builds the menu from top to bottom and ends in the expanded state. All five entries must exist
// before expandMenu runs, because it sets their captions without testing for null.
void FieldConsole::buildSideMenu(QWidget* menu) {
    menu->setObjectName(QStringLiteral("sideMenu"));
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setStyleSheet(QStringLiteral("QWidget#sideMenu { background-color: " FC_MENU_BLUE "; }"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));

    menuHeadBtn = new QPushButton(menu);
    menuHeadBtn->setObjectName(QStringLiteral("menuHeadBtn"));
    menuHeadBtn->setFlat(true);
    menuHeadBtn->setCursor(Qt::PointingHandCursor);
    menuHeadBtn->setFocusPolicy(Qt::NoFocus);
    menuHeadBtn->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; padding: 8px; }"));
    connect(menuHeadBtn, &QPushButton::clicked, this, &FieldConsole::toggleMenu);
    column->addWidget(menuHeadBtn, 0, Qt::AlignHCenter);
    column->addItem(new QSpacerItem(40, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // Takes the member pointers by reference and fills them in. The object names are derived from
    // one stem, so "dataMenu" gives "dataMenuBtn" and "dataMenuRow"; styleMenuEntries later uses
    // the row's name as its style selector.
    auto makeEntry = [&](QPushButton*& button, QWidget*& row, const QString& name, const QString& text) {
        button = new QPushButton(text, menu);
        button->setObjectName(name + QStringLiteral("Btn"));
        row = menuRow(button, menu);
        row->setObjectName(name + QStringLiteral("Row"));
    };
    makeEntry(dashboardMenuBtn, dashboardMenuRow, QStringLiteral("dashboardMenu"), kDashboardText);
    makeEntry(dataMenuBtn, dataMenuRow, QStringLiteral("dataMenu"), kDataText);
    makeEntry(settingsMenuBtn, settingsMenuRow, QStringLiteral("settingsMenu"), kSettingsText);
    makeEntry(contactMenuBtn, contactMenuRow, QStringLiteral("contactMenu"), kContactText);
    makeEntry(hideMenuBtn, hideMenuRow, QStringLiteral("hideMenu"), kHideMenuText);
    // Set once here, since styleMenuEntries gives icons to the three page entries only and this
    // one looks the same in both menu states.
    contactMenuBtn->setIcon(QIcon(imageDir + QStringLiteral("/baseline-contact_support-24px.png")));

    column->addWidget(dashboardMenuRow);
    column->addWidget(dataMenuRow);
    column->addWidget(settingsMenuRow);
    // The expanding spacer takes the spare height and so pushes the contact and hide entries to
    // the bottom.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(contactMenuRow);
    column->addWidget(hideMenuRow);

    connect(dashboardMenuBtn, &QPushButton::clicked, this, [this] { guarded([this] { homePageInit(); }); });
    connect(dataMenuBtn, &QPushButton::clicked, this, [this] { guarded([this] { dataPageInit(); }); });
    connect(settingsMenuBtn, &QPushButton::clicked, this,
            [this] { guarded([this] { settingsPageInit(); }); });
    connect(contactMenuBtn, &QPushButton::clicked, this, [this] { guarded([this] { openContactPage(); }); });
    connect(hideMenuBtn, &QPushButton::clicked, this, &FieldConsole::toggleMenu);

    expandMenu();
}

// Restyles the whole menu from two pieces of state, btnSelected and menuCollapsed, so it has to be
// called after either changes. Entries without a button are skipped.
void FieldConsole::styleMenuEntries() {
    const struct {
        QPushButton* button;
        QWidget* row;
        const char* entry;
        const char* icon;
    } entries[] = {{dashboardMenuBtn, dashboardMenuRow, "Home", "sharp-dashboard-24px.png"},
                   {dataMenuBtn, dataMenuRow, "Data", "dataIcon.png"},
                   {settingsMenuBtn, settingsMenuRow, "Settings", "sharp-settings-24px.png"}};
    for (const auto& e : entries) {
        if (!e.button)
            continue;
        // The entry strings must match those passed to switchMainPage; with another text in
        // btnSelected no entry is highlighted.
        const bool selected = btnSelected == QLatin1String(e.entry);
        e.button->setStyleSheet(entryButtonStyle(selected, menuCollapsed));
        e.row->setStyleSheet(rowStyle(e.row->objectName(), selected, menuCollapsed, metrics.menuWidth));
        e.button->setIcon(QIcon(imageDir + QLatin1Char('/') + QLatin1String(e.icon)));
    }
    if (contactMenuBtn) {
        contactMenuBtn->setStyleSheet(entryButtonStyle(false, menuCollapsed));
        contactMenuRow->setStyleSheet(
            rowStyle(contactMenuRow->objectName(), false, menuCollapsed, metrics.menuWidth));
    }
    if (hideMenuBtn) {
        // The hide entry has a darker background than the rest. Its button gets it by replacing
        // the colour in the finished style text, its row through the idleBackground argument; both
        // must use the same colour or the button would stand out as a box.
        hideMenuBtn->setStyleSheet(
            entryButtonStyle(false, menuCollapsed)
                .replace(QStringLiteral(FC_MENU_BLUE), QStringLiteral(FC_MENU_BLUE_DARK)));
        hideMenuRow->setStyleSheet(rowStyle(hideMenuRow->objectName(), false, menuCollapsed,
                                            metrics.menuWidth, QStringLiteral(FC_MENU_BLUE_DARK)));
    }
}

// Needs the complete menu, as it touches each button without a null test. The flag is set first
// because styleMenuEntries, called last, takes the widths from it.
void FieldConsole::collapseMenu() {
    menuCollapsed = true;
    menuHeadBtn->setIcon(QIcon(imageDir + QStringLiteral("/menuLines.png")));
    menuHeadBtn->setIconSize(QSize(24, 24));
    for (QPushButton* b : {dashboardMenuBtn, dataMenuBtn, settingsMenuBtn, contactMenuBtn, hideMenuBtn})
        b->setText(QString());
    hideMenuBtn->setIcon(QIcon(imageDir + QStringLiteral("/baseline-expand_more-24px.png")));
    styleMenuEntries();
}

// The reverse of collapseMenu: what one changes, the other must restore, that is the flag, the
// head icon with its size, five captions and the hide entry's icon.
void FieldConsole::expandMenu() {
    menuCollapsed = false;
    menuHeadBtn->setIcon(QIcon(imageDir + QStringLiteral("/LOGO-ZENTHAwhite.png")));
    menuHeadBtn->setIconSize(QSize(65, 25));
    dashboardMenuBtn->setText(kDashboardText);
    dataMenuBtn->setText(kDataText);
    settingsMenuBtn->setText(kSettingsText);
    contactMenuBtn->setText(kContactText);
    hideMenuBtn->setText(kHideMenuText);
    hideMenuBtn->setIcon(QIcon(imageDir + QStringLiteral("/baseline-expand_more-1.png")));
    styleMenuEntries();
}

void FieldConsole::toggleMenu() {
    if (menuCollapsed)
        expandMenu();
    else
        collapseMenu();
}

// Does nothing while no address has been set; mainScreenInit chooses it.
void FieldConsole::openContactPage() {
    if (contactAddress.isEmpty())
        return;
    // A handler in services takes the place of the desktop's own URL opening, and its return value
    // then decides whether the address is shown in a popup.
    const bool opened = services.openInBrowser ? services.openInBrowser(contactAddress)
                                               : QDesktopServices::openUrl(QUrl(contactAddress));
    // A station PC often has no browser at all: the address is shown instead, selectable for copying.
    if (!opened)
        errorPopup(QStringLiteral("No web browser could be opened on this PC. You can reach us at:\n") +
                   contactAddress);
}

// Returns the header without a parent, so the caller has to give it one. It also sets utcTimeLbl
// and headerStatusLbl, which updateClock and setHeaderStatus write to.
QWidget* FieldConsole::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("headerPanel"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#headerPanel { background-color: white; }"));
    header->setFixedHeight(56);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addItem(new QSpacerItem(metrics.designColumnSize / 2, 18, QSizePolicy::Fixed, QSizePolicy::Minimum));
    utcTimeLbl = new QLabel(header);
    utcTimeLbl->setObjectName(QStringLiteral("utcTimeLbl"));
    utcTimeLbl->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: " FC_MENU_BLUE ";"));
    row->addWidget(utcTimeLbl);
    headerStatusLbl = new QLabel(kWelcomeStatus, header);
    headerStatusLbl->setObjectName(QStringLiteral("headerStatusLbl"));
    headerStatusLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerStatusLbl->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: 400; color: " FC_TEXT_STATUS ";"));
    // The status line takes all the room between the clock and the margin, so a long text never
    // widens the header past the window.
    headerStatusLbl->setMinimumWidth(0);
    headerStatusLbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(headerStatusLbl, 1);
    row->addItem(new QSpacerItem(metrics.designColumnSize, 18, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return header;
}

// Turns the welcome screen into the main screen in three stages: build the frame off-screen, swap
// it into the window, then fill mainStack with pages. The order matters, because page building
// needs mainStack and the menu, and the start-up work at the end needs the pages.
void FieldConsole::mainScreenInit() {
    // Everything is built into `screen`, which the window takes only when the frame is complete: a
    // build that fails on the way leaves the welcome screen in place and nothing behind.
    auto screen = std::make_unique<QWidget>();
    try {
        mainStack = new mainStackedWidget(screen.get());
        mainStack->setObjectName(QStringLiteral("mainStack"));

        sideMenu = new QWidget(screen.get());
        buildSideMenu(sideMenu);
        // The longitude is read once, now. One that is not a number (a hand-edited file) is reported
        // and falls to the rule's last case; the main screen is built all the same.
        contactAddress = fc::contactPageFor(qQNaN());
        guarded([this] {
            contactAddress =
                fc::contactPageForText(fc::Preferences::instance().text(QStringLiteral("rsb_longit")));
        });

        headerPanel = buildHeader();
        // From here on `screen` owns the header and takes it along if a later step fails.
        headerPanel->setParent(screen.get());
        // Fills in the time at once; otherwise the label would stay empty until the first tick.
        updateClock();
        clockTimer->start(fc::kSecondTick);

        screen->setObjectName(QStringLiteral("mainScreen"));
        screen->setAttribute(Qt::WA_StyledBackground);
        auto* grid = new QGridLayout(screen.get());
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        // The menu spans all three rows of column 0. Column 1 holds the header, an optional 5 px
        // gap and the page area, which gets all the stretch and so takes up any change in window
        // size.
        grid->addWidget(sideMenu, 0, 0, 3, 1);
        grid->addWidget(headerPanel, 0, 1);
        if (!fc::textTransfer())
            grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
        auto* pageArea = new QScrollArea(screen.get());
        pageArea->setObjectName(QStringLiteral("pageArea"));
        pageArea->setWidgetResizable(true);
        pageArea->setFrameShape(QFrame::NoFrame);
        // A page that cannot shrink to the window scrolls, and shows that it does.
        pageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        pageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        pageArea->setFocusPolicy(Qt::NoFocus);
        // The scroll area becomes the owner of mainStack, and since it is itself a child of
        // `screen`, the cleanup on failure still covers the stack.
        pageArea->setWidget(mainStack);
        grid->addWidget(pageArea, 2, 1);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(2, 1);
        // The header's shadow falls on the page area, so the header is drawn last. The shadow is a
        // sibling of its own: new header texts repaint the header alone, never the shadow.
        headerPanel->raise();
        if (!fc::textTransfer())
            new fc::DropShadow(headerPanel, {.blurRadius = 8, .offset = {0, 1}, .color = {0, 0, 0, 60}});
    } catch (...) {
        // The frame's widgets went with `screen`.
        clockTimer->stop();
        // The timer does not belong to `screen`, so it is stopped by hand. The pointers are
        // cleared because the rethrow destroys the widgets, while code such as updateClock,
        // styleMenuEntries and switchMainPage tests these members for null before using them. A
        // new frame widget kept in a member needs its reset here too.
        mainStack = nullptr;
        sideMenu = headerPanel = nullptr;
        utcTimeLbl = headerStatusLbl = nullptr;
        menuHeadBtn = dashboardMenuBtn = dataMenuBtn = settingsMenuBtn = contactMenuBtn = hideMenuBtn =
            nullptr;
        dashboardMenuRow = dataMenuRow = settingsMenuRow = contactMenuRow = hideMenuRow = nullptr;
        throw;
    }

    // The welcome screen is replaced for good. It goes later, not now: this may run inside the
    // CONNECT button's own click.
    if (QWidget* welcome = windowScrollArea->takeWidget())
        welcome->deleteLater();
    // release() is right here because the scroll area takes ownership; keeping the unique_ptr
    // would delete the screen at the end of this function.
    windowScrollArea->setWidget(screen.release());
    // These two belonged to the welcome screen, which is now waiting for deletion, so the pointers
    // must not be kept.
    initStack = nullptr;
    connectBtn = nullptr;

    // Pages get their index in the order they are added: the dashboard first, the instrument page
    // next if textTransfer() holds, then the data page. The data page thus sits one place further
    // on in that mode, and dataPageIndex() has to agree.
    buildDashboardPage();
    mainScreenBuilt = true;
    homePageInit();
    if (fc::textTransfer())
        buildInstrumentPage();
    buildDataPage();
    buildSettingsPage();
    // The pages added since homePageInit have not had their size policy set yet. Without this pass
    // they would still ask for room while hidden.
    fitStackToShownPage(*mainStack);
    if (savePrefFlag) {
        // Cleared before saving, so the pending save is not carried out a second time.
        savePrefFlag = false;
        savePreferences();
    }
    // Comes last, when the pages it may update are there.
    guarded([this] { initialStartUp(); });
}

void FieldConsole::buildInstrumentPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("instrumentPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(metrics.designColumnSize, metrics.contentMarginSize, metrics.designColumnSize,
                               metrics.contentMarginSize);
    auto* title = new QLabel(QStringLiteral("Add Instrument"), page);
    title->setStyleSheet(QStringLiteral("font-size: 36px; font-weight: 600;"));
    column->addWidget(title);
    column->addStretch(1);
    // The page was created without a parent; the stack takes ownership of it here.
    mainStack->addWidget(page);
}

// The one place where the shown page, the size policies and the highlighted menu entry change
// together. If there is no stack, or no page at that index, it returns before touching anything,
// so the menu keeps showing the old selection.
void FieldConsole::switchMainPage(const QString& entry, int index) {
    QWidget* page = mainStack ? mainStack->widget(index) : nullptr;
    if (!page)
        return;
    // The page to come asks for no room while the stack switches. fitStackToShownPage can give it
    // the Expanding policy only once it is the current page, hence the order of these lines.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    mainStack->setCurrentIndex(index);
    fitStackToShownPage(*mainStack);
    page->adjustSize();
    btnSelected = entry;
    styleMenuEntries();
}

namespace {
// Leaving the settings page with unsaved changes asks first; false when the user chose to stay.
bool mayLeaveSettings(FieldConsole& w) {
    // With nothing unsaved there is no popup and leaving is allowed at once.
    if (!w.settingsChangedFlag)
        return true;
    w.wantToSaveChangesPopup();
    if (w.cancelScreenChange) {
        // The popup reports a refusal through this flag. It is reset as soon as it is read, or the
        // next attempt to leave would be refused too, whatever the user answered.
        w.cancelScreenChange = false;
        return false;
    }
    return true;
}
} // namespace

// If the user stays on the settings page, neither the page nor the connection timer is touched.
void FieldConsole::homePageInit() {
    if (!mayLeaveSettings(*this))
        return;
    switchMainPage(QStringLiteral("Home"), mainStackedWidget::kHomePage);
    // With the port preference set to "None" there is nothing to poll, so the timer is not started
    // here. Starting a timer that already runs begins its interval afresh.
    if (fc::Preferences::instance().text(QStringLiteral("serial_929_comport")) != QLatin1String("None"))
        kx929ConnectionTimer->start(services.device.intervals.connectionPoll);
}

void FieldConsole::dataPageInit() {
    if (!mayLeaveSettings(*this))
        return;
    switchMainPage(QStringLiteral("Data"), mainStackedWidget::dataPageIndex());
    // The preference may have changed on the settings page since the canvases were last drawn, so
    // it is applied on each visit.
    applyCanvasSettings();
}

// Has no check for unsaved changes, as it leads to the settings page and not away from it. The
// port list is read anew each time, so the page does not show the ports of an earlier visit.
void FieldConsole::settingsPageInit() {
    switchMainPage(QStringLiteral("Settings"), mainStackedWidget::preferencesPageIndex());
    if (settingsPage)
        settingsPage->refreshPortList();
}

// The button's caption is itself the stored choice, so changing that text changes how the header
// and the day view show time. Without a button the answer is false, meaning UTC.
bool FieldConsole::showLocalTime() const {
    return dash_timezoneBtn1 && dash_timezoneBtn1->text() == QLatin1String("Local");
}

// Does nothing while there is no header, which is also the state after a failed build. The C
// locale keeps the digits and separators the same whatever the PC's language.
void FieldConsole::updateClock() {
    if (!utcTimeLbl)
        return;
    const fc::Clock& now = clock();
    const QLocale c = QLocale::c();
    if (showLocalTime())
        utcTimeLbl->setText(QStringLiteral("Local Time: ") +
                            c.toString(now.localNow().time(), QStringLiteral("HH:mm:ss")));
    else
        utcTimeLbl->setText(QStringLiteral("UTC Time: ") +
                            c.toString(now.utcNow().time(), QStringLiteral("HH:mm:ss")));
}

void FieldConsole::setHeaderStatus(const QString& text) {
    if (headerStatusLbl)
        headerStatusLbl->setText(text);
}

// Without an error the response goes straight to the status line. With one, the header shows a
// fixed sentence, while the response itself goes to the dashboard's failure line and to the "more
// info" popup; the worker is then stopped and, for a run still on, polling starts again.
void FieldConsole::updateHeaderLabel(const QString& response, bool errorFlag,
                                     const QString& detailedResponse) {
    Q_UNUSED(detailedResponse);
    if (!errorFlag) {
        setHeaderStatus(response);
        return;
    }
    setHeaderStatus(QStringLiteral("An error occurred during the measurement."));
    // Kept in a member because the popup handler below reads it when the link is pressed, not when
    // the error occurs.
    latestMeasurementError = response;
    if (dashboardPage)
        dashboardPage->showLastFailure(fc::lastFailureLine(clock().utcNow(), response));
    // The dashboard sets its status dots in one place, at their one size.
    if (dashboardPage)
        dashboardPage->setKx929Status(fc::StatusIcon::CommError, QStringLiteral("Error"));
    if (statGBInst1MeasLink) {
        statGBInst1MeasLink->setText(QStringLiteral("more info"));
        statGBInst1MeasLink->setEnabled(true);
        // One handler, whatever number of errors came before: one popup per press, latest text.
        disconnect(statGBInst1MeasLink, &QPushButton::clicked, this, nullptr);
        connect(statGBInst1MeasLink, &QPushButton::clicked, this,
                [this] { errorPopup(latestMeasurementError); });
    }
    // Stopped before the poll timer is started again and commInProgressFlag is cleared, so that
    // polling does not resume while the failed measurement's worker has yet to be told to stop.
    stopSingleSpectrumWorker();
    // Only a run that is still on waits for the monitor to resume it; a stopped one stays stopped.
    if (measurementInProgressFlag && dashMeasIntvlToggle_CB && dashMeasIntvlToggle_CB->isChecked()) {
        // Both conditions count: the run must be in progress and its interval box checked. For a
        // single measurement, with the box unchecked, neither the timer nor commInProgressFlag is
        // changed here.
        kx929ConnectionTimer->start(services.device.intervals.connectionPoll);
        commInProgressFlag = false;
    }
}
