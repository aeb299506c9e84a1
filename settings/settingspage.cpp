/*
 * Shows the stored settings as an editable form, checks them while they are typed and writes them
 * back on Save. The constructor builds the sections, connects their signals and then calls
 * restoreFromStore(), so loading runs the same checks as typing. Edits pass through
 * enablePrefSave(), which lights the Save button and raises settingsChangedFlag; savePreferences()
 * refuses while a field is invalid, otherwise it collects pageValues() and writes both settings
 * files. Leaving with unsaved edits goes through a modal prompt whose answer saves, restores or
 * sets cancelScreenChange. Work outside the page is reached through hooks, nearly all of them
 * optional.
 */
#include "settings/settingspage.h"

#include "settings/archivesection.h"
#include "settings/settingsfields.h"

#include "base/autostart.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "instrument/serialports.h"
#include "logic/settings_validation.h"
#include "widgets/modalbackdrop.h"
#include "widgets/palette.h"
#include "widgets/panels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace fc {

namespace {

// Grey look for the location fields while GPS supplies the position; a stylesheet set on the
// widget fixes its colour, so disabling alone would leave the text blue.
QString disabledFieldStyle() {
    return QStringLiteral("color: " FC_GREY_LINE "; border: none; border-bottom: 1px solid " FC_GREY_LINE
                          ";");
}

const QString kReadOnlyStyle = QStringLiteral(
    "QLineEdit { border: none; background: transparent; color: " FC_TEXT_MUTED "; font-size: 15px; }");
const QString kComboStyle =
    QStringLiteral("QComboBox { font-size: 15px; color: " FC_BLUE "; border: none;"
                   "border-bottom: 1px solid " FC_BLUE "; padding: 2px 6px; min-width: 60px; }"
                   "QComboBox:focus { border: 2px solid " FC_FOCUS "; }");
// Flat picture buttons (section collapse, edge-angle information) show the keyboard focus.
const QString kIconButtonStyle =
    QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 4px; padding: 2px; }"
                   "QPushButton:focus { border-color: " FC_FOCUS "; }");

QStringList systemPorts() {
    return availableSerialPorts();
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    return styledLabel(text, kFieldLabelStyle, parent);
}

// Looks like a label but is a line edit, so its text can still be selected with the mouse and
// copied. Without a focus policy Tab passes over it.
QLineEdit* readOnlyText(const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setStyleSheet(kReadOnlyStyle);
    // Never narrower than what it shows ("SN-929102", "2.1.7"): a narrow window scrolls the page
    // instead of cutting the text.
    const auto fitText = [field] {
        // The font size comes from the stylesheet, which Qt applies only when the widget is
        // polished. Measured earlier, the text would be sized in the default font.
        field->ensurePolished();
        // The 8 px leave room for the line edit's own inner padding, which textMargins() does not
        // include. A text 70 px wide without text margins gets a minimum of 78 px.
        const int margins = field->textMargins().left() + field->textMargins().right() + 8;
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->text()) + margins);
    };
    // These fields are filled in after the page is built, so the width has to be worked out again
    // at each new text; the direct call below covers the text given at creation.
    QObject::connect(field, &QLineEdit::textChanged, field, fitText);
    fitText();
    return field;
}

QLineEdit* numberField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignCenter);
    // Room for a coordinate with its decimals ("-179.12345") whatever the window: on a narrow screen
    // the settings body scrolls sideways instead of squeezing the value out of sight.
    field->setMinimumWidth(90);
    field->setMaximumWidth(110);
    return field;
}

QCheckBox* checkBox(QWidget* parent) {
    auto* box = new QCheckBox(parent);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(kCheckBoxStyle);
    return box;
}
} // namespace

// Both flags fall back to members of the page when the hooks supply none, so the rest of the class
// can set them without a test.
SettingsPage::SettingsPage(ProgramDir dir, QString imageDir, int subtitleWidth, SettingsPageHooks hooks,
                           QWidget* parent)
    : QWidget(parent),
      settingsChangedFlag(hooks.settingsChangedFlag ? *hooks.settingsChangedFlag : ownChangedFlag_),
      cancelScreenChange(hooks.cancelScreenChange ? *hooks.cancelScreenChange : ownCancelFlag_),
      dir_(std::move(dir)), imageDir_(std::move(imageDir)), subtitleWidth_(subtitleWidth),
      hooks_(std::move(hooks)) {
    // fillPortList() calls listPorts without testing it, and restoreFromStore() gets there before
    // this constructor ends, so the default has to be in place first.
    if (!hooks_.listPorts)
        hooks_.listPorts = systemPorts;
    setObjectName(QStringLiteral("settingsPage"));
    setStyleSheet(
        QStringLiteral("QWidget#settingsPage, QWidget#settingsContent { background: " FC_PAGE "; }"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 24, 32, 24);
    outer->setSpacing(20);
    // The header creates the Save button. It has to exist before restoreFromStore() runs, because
    // loading the values reaches styleSaveButton() through enablePrefSave().
    outer->addWidget(buildHeader());

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Narrower than its rows (below 1280 px) the body scrolls sideways instead of cutting them off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes to the controls; the page scrolls to the one that has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    auto* shadow = new QGraphicsDropShadowEffect(scroll);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 5);
    shadow->setColor(QColor(0, 0, 0, 50));
    scroll->setGraphicsEffect(shadow);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsBody"));
    content->setStyleSheet(QStringLiteral("QWidget#settingsBody { background: white; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(36, 28, 36, 28);
    column->setSpacing(14);
    column->addWidget(sectionTitle(QStringLiteral("KX-929 SPECTRORADIOMETER"), 0, content));
    // The index given to sectionTitle() must be the section's place in this array: collapse() uses
    // the one number to find both the body and its button.
    sections[0] = buildSpectroradiometerSection(content);
    column->addWidget(sections[0]);
    column->addSpacing(24);
    column->addWidget(sectionTitle(QStringLiteral("ROTATING SHADOW BAND"), 1, content));
    sections[1] = buildBandSection(content);
    column->addWidget(sections[1]);
    column->addSpacing(24);
    column->addWidget(sectionTitle(QStringLiteral("ARCHIVE AND MONITORING"), 2, content));
    archiveSection = new ArchiveSection(imageDir_, subtitleWidth_, content);
    sections[2] = archiveSection;
    column->addWidget(archiveSection);
    column->addSpacing(24);
    // This section has a title of its own without a collapse button, so it takes no place in the
    // sections array.
    column->addWidget(buildStationPcSection(content));
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // The signals are connected after all sections exist and before restoreFromStore(). Connected
    // later, the checks would not run on the stored values, and a bad one would look valid until
    // it was next edited.
    connect(KX929comportCB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { enablePrefSave(); });
    connect(RSB_GPS_Chk, &QCheckBox::stateChanged, this, &SettingsPage::GPS_State_Changed);
    connect(RSB_timeSync_Chk, &QCheckBox::stateChanged, this, [this] { enablePrefSave(); });
    connect(RSB_Latit_LE, &QLineEdit::textChanged, this, &SettingsPage::latitudeFloatTest);
    connect(RSB_Longit_LE, &QLineEdit::textChanged, this, &SettingsPage::longitudeFloatTest);
    connect(RSB_edgeAngle_LE, &QLineEdit::textChanged, this, &SettingsPage::edgeAngleValueTest);
    connect(RSB_Latit_CB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SettingsPage::latLongCB_Changed);
    connect(RSB_Longit_CB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SettingsPage::latLongCB_Changed);
    connect(set_tab1_saveBtn, &QPushButton::clicked, this, &SettingsPage::saveClicked);
    connect(edgeAngleInfoBtn, &QPushButton::clicked, this, &SettingsPage::showEdgeAngleExplanation);
    connect(archiveSection, &ArchiveSection::edited, this, [this] { enablePrefSave(); });
    // The click is passed on as it is: nothing is saved first, so edits still open in the fields
    // stay unsaved.
    connect(archiveSection, &ArchiveSection::uploadNowClicked, this, [this] {
        if (hooks_.uploadNow)
            hooks_.uploadNow();
    });

    restoreFromStore();
    // Text set while building runs the checks (so a stored bad value shows red) but is no edit.
    const QString savedPort = Preferences::instance().text(QStringLiteral("serial_929_comport"));
    savePrefFlag = KX929comportCB->currentData().toString() != savedPort;
    // restoreFromStore() ends in GPS_State_Changed(), which calls enablePrefSave() whatever the
    // stored values are. Save is therefore greyed and the changed flag cleared after the restore,
    // not before it.
    styleSaveButton(false);
    settingsChangedFlag = false;
    building_ = false;
}

QWidget* SettingsPage::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(styledLabel(QStringLiteral("Settings"),
                               QStringLiteral("font-size: 36px; font-weight: 600; color: " FC_TEXT ";"),
                               header));
    row->addStretch(1);
    set_tab1_saveBtn = new QPushButton(QStringLiteral("Save"), header);
    set_tab1_saveBtn->setMinimumSize(100, 40);
    set_tab1_saveBtn->setMaximumWidth(200);
    set_tab1_saveBtn->setCursor(Qt::PointingHandCursor);
    row->addWidget(set_tab1_saveBtn);
    return header;
}

// Sets the state and the colour together. The stylesheet has no rule for a disabled button, so
// calling setEnabled() alone would leave the button looking clickable.
void SettingsPage::styleSaveButton(bool enabled) {
    set_tab1_saveBtn->setEnabled(enabled);
    set_tab1_saveBtn->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-size: 16px; font-weight: 600;"
                       "border: none; border-radius: 0; padding: 0 40px; }")
            .arg(enabled ? QStringLiteral(FC_BLUE) : QStringLiteral(FC_GREY_LINE)));
}

// The button looks up its section only when it is clicked, so a title can be built before the body
// it folds away, as the constructor does.
QWidget* SettingsPage::sectionTitle(const QString& text, int index, QWidget* parent) {
    auto* title = new QWidget(parent);
    title->setObjectName(QStringLiteral("sectionTitle"));
    // The selector names this one widget, so the line is drawn under the whole title row and not
    // also under the label and the button inside it.
    title->setStyleSheet(QStringLiteral("QWidget#sectionTitle { border-bottom: 2px solid " FC_BLUE "; }"));
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 6);
    row->addWidget(
        styledLabel(text, QStringLiteral("font-size: 20px; font-weight: 600; color: " FC_BLUE ";"), title));
    row->addStretch(1);
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(imageDir_ + QStringLiteral("/minusBtn.png")));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QStringLiteral("Show or hide this section"));
    button->setStyleSheet(kIconButtonStyle);
    connect(button, &QPushButton::clicked, this, [this, index] { collapse(index); });
    collapseButtons[index] = button;
    row->addWidget(button);
    return title;
}

QLabel* SettingsPage::subtitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Equal minimum and maximum widths fix the column, and arg() puts the number in both places: a
    // width of 300 gives 300px twice. Every section then starts its second column at a matching
    // place.
    label->setStyleSheet(
        QStringLiteral("min-width: %1px; max-width: %1px; font-size: 24px;"
                       "font-family: 'Open Sans', sans-serif; font-weight: 600; color: " FC_TEXT ";")
            .arg(subtitleWidth_));
    return label;
}

QGridLayout* SettingsPage::sectionGrid(QWidget* body, const QString& left, const QString& right) {
    // Every section body: two columns of label and field pairs under their sub-titles.
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 10, 0, 0);
    grid->setHorizontalSpacing(sectionColumnGap(subtitleWidth_));
    grid->setVerticalSpacing(14);
    // Row 0 belongs to the sub-titles, each spanning a label and a field column. Callers therefore
    // start at row 1, with labels in columns 0 and 2 and fields in columns 1 and 3.
    grid->addWidget(subtitle(left, body), 0, 0, 1, 2);
    grid->addWidget(subtitle(right, body), 0, 2, 1, 2);
    return grid;
}

QWidget* SettingsPage::buildSpectroradiometerSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    QGridLayout* grid =
        sectionGrid(section, QStringLiteral("Communication"), QStringLiteral("Model Information"));

    KX929comportCB = new QComboBox(section);
    KX929comportCB->setStyleSheet(kComboStyle);
    KX929comportCB->setMinimumWidth(160);
    kx929CommStatusLE = readOnlyText(QStringLiteral("Updating"), section);
    set_T1G1_instModelLE = readOnlyText(QString(), section);
    set_T1G1_instSerialLE = readOnlyText(QString(), section);
    set_T1G1_instFirmVerLE = readOnlyText(QString(), section);

    grid->addWidget(fieldLabel(QStringLiteral("COM Port:"), section), 1, 0);
    grid->addWidget(KX929comportCB, 1, 1, Qt::AlignRight);
    grid->addWidget(fieldLabel(QStringLiteral("Status:"), section), 2, 0);
    grid->addWidget(kx929CommStatusLE, 2, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Model:"), section), 1, 2);
    grid->addWidget(set_T1G1_instModelLE, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Serial No:"), section), 2, 2);
    grid->addWidget(set_T1G1_instSerialLE, 2, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Firmware Version:"), section), 3, 2);
    grid->addWidget(set_T1G1_instFirmVerLE, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // This second port list is made only when textTransfer() is true. The other methods test the
    // pointer before they use it, and new code that touches the list has to do the same.
    if (textTransfer()) {
        // The measurement box of this build keeps its port; the section is not shown.
        boxComportCB = new QComboBox(this);
        boxComportCB->hide();
    }
    return section;
}

QWidget* SettingsPage::buildBandSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    QGridLayout* grid =
        sectionGrid(section, QStringLiteral("Location Information"), QStringLiteral("Time Settings"));

    RSB_GPS_Chk = checkBox(section);
    RSB_timeSync_Chk = checkBox(section);
    RSB_Latit_LE = numberField(section);
    RSB_Longit_LE = numberField(section);
    RSB_Latit_CB = new QComboBox(section);
    // The position in the list is the stored meaning: restoreFromStore() selects index 1, S, when
    // rsb_NS is 1, and pageValues() hands the index on as nsIndex. The E and W list works the same
    // way, so the entries must not be reordered.
    RSB_Latit_CB->addItems({QStringLiteral("N"), QStringLiteral("S")});
    RSB_Longit_CB = new QComboBox(section);
    RSB_Longit_CB->addItems({QStringLiteral("E"), QStringLiteral("W")});
    for (QComboBox* box : {RSB_Latit_CB, RSB_Longit_CB}) {
        box->setStyleSheet(kComboStyle);
        box->setMaximumWidth(70);
    }
    // Puts one or two widgets at the right edge of the field column; the stretch in front takes
    // the spare width. The second may be null, as it is for a lone check box.
    const auto pair = [section](QWidget* a, QWidget* b) {
        auto* w = new QWidget(section);
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(a);
        if (b)
            row->addWidget(b);
        return w;
    };
    grid->addWidget(fieldLabel(QStringLiteral("Use GPS Information"), section), 1, 0);
    grid->addWidget(pair(RSB_GPS_Chk, nullptr), 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Latitude:"), section), 2, 0);
    grid->addWidget(pair(RSB_Latit_LE, RSB_Latit_CB), 2, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Longitude:"), section), 3, 0);
    grid->addWidget(pair(RSB_Longit_LE, RSB_Longit_CB), 3, 1);

    RSB_Time_Lbl = fieldLabel(QStringLiteral("Time:\t"), section);
    RSB_Time_Lbl->setStyleSheet(QStringLiteral("font-size: 15px; color: " FC_TEXT_MUTED ";"));
    // The band's clock line is long ("Current RSB Time & Date: ... | ..."): it wraps rather than
    // widen its column past a narrow window.
    RSB_Time_Lbl->setWordWrap(true);
    grid->addWidget(fieldLabel(QStringLiteral("Sync with Internet Time"), section), 1, 2);
    grid->addWidget(pair(RSB_timeSync_Chk, nullptr), 1, 3);
    grid->addWidget(RSB_Time_Lbl, 2, 2, 1, 2);

    grid->addWidget(subtitle(QStringLiteral("Operation"), section), 4, 0, 1, 2);
    RSB_edgeAngle_LE = numberField(section);
    edgeAngleInfoBtn = new QPushButton(section);
    edgeAngleInfoBtn->setFlat(true);
    edgeAngleInfoBtn->setCursor(Qt::PointingHandCursor);
    edgeAngleInfoBtn->setIcon(QIcon(imageDir_ + QStringLiteral("/infoBtnImg.png")));
    edgeAngleInfoBtn->setIconSize(QSize(24, 24));
    edgeAngleInfoBtn->setToolTip(QStringLiteral("What is the edge angle?"));
    edgeAngleInfoBtn->setStyleSheet(kIconButtonStyle);
    auto* angleRow = new QWidget(section);
    auto* angleLayout = new QHBoxLayout(angleRow);
    angleLayout->setContentsMargins(0, 0, 0, 0);
    angleLayout->addWidget(fieldLabel(QStringLiteral("Edge Angle:"), angleRow));
    angleLayout->addStretch(1);
    angleLayout->addWidget(RSB_edgeAngle_LE);
    angleLayout->addWidget(edgeAngleInfoBtn);
    grid->addWidget(angleRow, 5, 0, 1, 2);

    edgeAngleExplanation = new QWidget(section);
    auto* explain = new QHBoxLayout(edgeAngleExplanation);
    explain->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(edgeAngleExplanation);
    const QPixmap angle(imageDir_ + QStringLiteral("/edgeAngleImg.png"));
    // Without the picture file the pixmap is null; the label then stays empty and the explanation
    // is shown as text only.
    if (!angle.isNull())
        picture->setPixmap(angle.scaledToHeight(150, Qt::SmoothTransformation));
    explain->addWidget(picture);
    const QStringList lines{QStringLiteral("The 1st and 3rd position of the"),
                            QStringLiteral("RSB are used respectively to"),
                            QStringLiteral("measure the spectral GHI and DHI,"),
                            QStringLiteral("while the 2nd and 4th positions"),
                            QStringLiteral("are then used to estimate the"),
                            QStringLiteral("amount of diffuse irradiance lost"),
                            QStringLiteral("due to the RSB sky coverage.")};
    explain->addWidget(styledLabel(lines.join(u'\n'),
                                   QStringLiteral("font-size: 12px; color: " FC_TEXT_MUTED ";"),
                                   edgeAngleExplanation));
    explain->addStretch(1);
    edgeAngleExplanation->hide();
    // The explanation takes columns 2 and 3 beside the edge angle row and starts hidden, so it
    // needs no room until the information button is pressed.
    grid->addWidget(edgeAngleExplanation, 5, 2, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return section;
}

QWidget* SettingsPage::buildStationPcSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* title = new QWidget(section);
    title->setObjectName(QStringLiteral("sectionTitle"));
    title->setStyleSheet(QStringLiteral("QWidget#sectionTitle { border-bottom: 2px solid " FC_BLUE "; }"));
    auto* titleRow = new QHBoxLayout(title);
    // The collapsible sections' titles keep their height from their 24 px button.
    titleRow->setContentsMargins(0, 5, 0, 11);
    titleRow->addWidget(styledLabel(QStringLiteral("THIS PC"),
                                    QStringLiteral("font-size: 20px; font-weight: 600; color: " FC_BLUE ";"),
                                    title));
    column->addWidget(title);

    auto* body = new QWidget(section);
    // An empty second column keeps the box where the other sections put theirs.
    QGridLayout* grid = sectionGrid(body, QStringLiteral("Start-up"), QString());
    startAtLogin_Chk = checkBox(body);
    // The state is read from the autostart file itself, not from the settings store. It is set
    // before the signal is connected below, so showing the present state does not write or remove
    // the file.
    startAtLogin_Chk->setChecked(QFileInfo::exists(autostartPath()));
    startAtLogin_Chk->setToolTip(QStringLiteral("Start fieldconsole on this station whenever you log in"));
    grid->addWidget(fieldLabel(QStringLiteral("Start at login"), body), 1, 0);
    grid->addWidget(startAtLogin_Chk, 1, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addWidget(body);
    connect(startAtLogin_Chk, &QCheckBox::toggled, this, &SettingsPage::startAtLoginChanged);
    return section;
}

// Takes effect at once, without Save, and does not raise settingsChangedFlag. A failure is logged
// and, where the hook exists, also shown.
void SettingsPage::startAtLoginChanged(bool on) {
    try {
        setStartAtLogin(autostartPath(), on, QCoreApplication::applicationFilePath(), dir_.root());
    } catch (const std::exception& e) {
        // The box shows what the desktop will do.
        const QSignalBlocker block(startAtLogin_Chk);
        // Ticking the box when the file cannot be created leaves no file, so the box goes back to
        // unticked. Signals are blocked meanwhile, because the change back would otherwise call
        // this slot again.
        startAtLogin_Chk->setChecked(QFileInfo::exists(autostartPath()));
        ErrorLog::error(QString::fromLocal8Bit(e.what()));
        if (hooks_.showMessage)
            hooks_.showMessage(QStringLiteral("Start at login could not be changed:\n") +
                               QString::fromLocal8Bit(e.what()));
    }
}

// Rebuilds a port list and selects the saved port. Signals are blocked because clearing and
// refilling move the current index, which would count as an edit and light Save. Entry 0 is the
// prompt to choose a port and carries no data; the others carry the plain port name.
void SettingsPage::fillPortList(QComboBox* box, const QString& saved) {
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(kSelectPort);
    for (const QString& port : hooks_.listPorts())
        box->addItem(port, port);
    int index = box->findData(saved);
    // A saved port that is not there now (a USB adapter that enumerates late, an unplugged cable, a
    // pseudo-terminal) stays the station's port: offered, marked, and never rewritten on its own.
    if (index <= 0 && saved != QLatin1String("None") && !saved.isEmpty()) {
        // Only the visible text gets the mark; the data stays the plain name, so saving writes the
        // port unchanged. With COM1 present and COM3 saved the list holds the prompt, COM1 and the
        // marked COM3: count() is 3 and index 2 is selected.
        box->addItem(saved + kNotPresent, saved);
        index = box->count() - 1;
    }
    // A port that was not found gives -1, which falls back to the prompt at entry 0. A saved None
    // ends there.
    box->setCurrentIndex(index > 0 ? index : 0);
}

// Lists the ports again and keeps the operator's present choice, saved or not. The data is read
// rather than the text, so a port marked as missing loses the mark if it has come back.
void SettingsPage::refreshPortList() {
    const QString chosen = KX929comportCB->currentIndex() <= 0 ? QStringLiteral("None")
                                                               : KX929comportCB->currentData().toString();
    fillPortList(KX929comportCB, chosen);
}

// Loads every field from the store, both when the page is built and when edits are discarded. The
// setters fire the connected slots, so the checks run but the page is also marked as changed; each
// caller clears that mark afterwards.
void SettingsPage::restoreFromStore() {
    Preferences& store = Preferences::instance();
    fillPortList(KX929comportCB, store.text(QStringLiteral("serial_929_comport")));
    if (boxComportCB)
        fillPortList(boxComportCB, store.text(QStringLiteral("serial_box_comport")));
    RSB_timeSync_Chk->setChecked(store.flag(QStringLiteral("rsb_timeSync")));
    // The stored coordinate begins with a sign character, which the field does not show: "-33.5"
    // appears as 33.5. The hemisphere is set from its own key on the next line.
    RSB_Latit_LE->setText(store.text(QStringLiteral("rsb_latit")).mid(1));
    RSB_Latit_CB->setCurrentIndex(store.text(QStringLiteral("rsb_NS")).toInt() == 1 ? 1 : 0);
    RSB_Longit_LE->setText(store.text(QStringLiteral("rsb_longit")).mid(1));
    RSB_Longit_CB->setCurrentIndex(store.text(QStringLiteral("rsb_EW")).toInt() == 1 ? 1 : 0);
    RSB_edgeAngle_LE->setText(store.text(QStringLiteral("rsb_edgeAngle")));
    // GPS last, so the location checks above have run.
    const bool gps = store.flag(QStringLiteral("rsb_GPS_State"));
    // setChecked() sends no signal when the box already has that state, for example on a new page
    // with GPS off. The slot is then called by hand, since the look of the fields and their error
    // flags depend on it.
    if (RSB_GPS_Chk->isChecked() == gps)
        GPS_State_Changed();
    RSB_GPS_Chk->setChecked(gps);
    archiveSection->load(hooks_.networkSettings ? hooks_.networkSettings() : NetworkSettings{},
                         hooks_.hostStationName ? hooks_.hostStationName() : QString());
}

// The three flags hold the result of the last check of each field, while the archive section is
// parsed again at every call.
bool SettingsPage::anyFieldInvalid() const {
    return latitudeError || longitudeError || edgeAngleError || archiveSection->anyInvalid();
}

void SettingsPage::collapse(int sectionIndex) {
    QWidget* section = sections.at(sectionIndex);
    QPushButton* button = collapseButtons.at(sectionIndex);
    // isVisibleTo() tells whether the section would show if the page did. isVisible() would be
    // false for an open section while the page itself is hidden, and the toggle would then go the
    // wrong way.
    const bool hide = section->isVisibleTo(this);
    section->setVisible(!hide);
    button->setIcon(
        QIcon(imageDir_ + (hide ? QStringLiteral("/plusBtn.png") : QStringLiteral("/minusBtn.png"))));
    button->setIconSize(QSize(16, 16));
    collapseToggled_ = true;
}

void SettingsPage::showEdgeAngleExplanation() {
    edgeAngleExplanation->setVisible(!edgeAngleExplanation->isVisibleTo(this));
}

void SettingsPage::setLocationEditable(bool editable) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{RSB_Latit_LE, RSB_Longit_LE, RSB_Latit_CB, RSB_Longit_CB})
        w->setEnabled(editable);
}

// Switches the location between the GPS and the typed fields. The texts stay in place, greyed, so
// switching GPS off brings them back.
void SettingsPage::GPS_State_Changed() {
    if (RSB_GPS_Chk->isChecked()) {
        setLocationEditable(false);
        RSB_Latit_LE->setStyleSheet(disabledFieldStyle());
        RSB_Longit_LE->setStyleSheet(disabledFieldStyle());
        // The GPS location replaces the fields: an error in them no longer blocks saving.
        latitudeError = false;
        longitudeError = false;
    } else {
        setLocationEditable(true);
        RSB_Latit_LE->setStyleSheet(validFieldStyle());
        RSB_Longit_LE->setStyleSheet(validFieldStyle());
        // The checks skip the fields while GPS is on, and switching it on cleared their error
        // flags, so both have to be checked again here before they count for saving.
        latitudeFloatTest();
        longitudeFloatTest();
    }
    enablePrefSave();
}

// Checks one field, sets its look and returns true when it is invalid. The bounds decide only for
// the edge angle: for latitude and longitude the result is replaced by that of their own rules, so
// changing the bounds in those calls has no effect.
bool SettingsPage::floatTestSettings(double maxVal, double minVal, QLineEdit* widget) {
    bool invalid = floatTestInvalid(widget->text(), maxVal, minVal);
    if (widget == RSB_Latit_LE)
        invalid = latitudeInvalid(widget->text());
    else if (widget == RSB_Longit_LE)
        invalid = longitudeInvalid(widget->text());
    widget->setStyleSheet(invalid ? invalidFieldStyle() : validFieldStyle());
    return invalid;
}

void SettingsPage::latitudeFloatTest() {
    // With GPS on the text is not used as typed, so it may neither raise an error flag nor replace
    // the grey look.
    if (RSB_GPS_Chk->isChecked())
        return;
    enablePrefSave();
    latitudeError = floatTestSettings(90.0, 0.0, RSB_Latit_LE);
}

void SettingsPage::longitudeFloatTest() {
    if (RSB_GPS_Chk->isChecked())
        return;
    enablePrefSave();
    longitudeError = floatTestSettings(180.0, 0.0, RSB_Longit_LE);
}

void SettingsPage::latLongCB_Changed() {
    if (!RSB_GPS_Chk->isChecked())
        enablePrefSave();
}

void SettingsPage::edgeAngleValueTest() {
    enablePrefSave();
    // The angle has to lie between 5 and 15; a text that fails is tried again with both bounds at
    // 0, which leaves room for 0 alone. 10 passes the first test, while 3 fails both and stays
    // red. The second call also restyles the field, so the look matches the final result.
    edgeAngleError = floatTestSettings(15.0, 5.0, RSB_edgeAngle_LE);
    if (edgeAngleError)
        edgeAngleError = floatTestSettings(0.0, 0.0, RSB_edgeAngle_LE);
}

// Runs for invalid input too. Save stays clickable then, so that a click can name the fields to
// correct; the refusal itself is in savePreferences().
void SettingsPage::enablePrefSave() {
    styleSaveButton(true);
    settingsChangedFlag = true;
}

// Collects the form into one value for Preferences::save(). Entry 0 of a port list stands for no
// port and is returned as None.
SettingsPageValues SettingsPage::pageValues() const {
    SettingsPageValues v;
    v.port = KX929comportCB->currentIndex() <= 0 ? QStringLiteral("None")
                                                 : KX929comportCB->currentData().toString();
    v.nsIndex = RSB_Latit_CB->currentIndex();
    v.latitudeText = RSB_Latit_LE->text();
    v.ewIndex = RSB_Longit_CB->currentIndex();
    v.longitudeText = RSB_Longit_LE->text();
    v.useGps = RSB_GPS_Chk->isChecked();
    if (v.useGps) {
        // Under GPS the band's location replaces the fields; a text left wrong in them is not saved.
        const Preferences& store = Preferences::instance();
        // Only an invalid text is replaced; a valid one is kept even under GPS. A saved "-33.5"
        // gives index 1 and the text 33.5, the same split into hemisphere and number that the
        // fields use.
        if (latitudeInvalid(v.latitudeText)) {
            const QString saved = store.text(QStringLiteral("rsb_latit"));
            v.nsIndex = saved.startsWith(u'-') ? 1 : 0;
            v.latitudeText = saved.mid(1);
        }
        if (longitudeInvalid(v.longitudeText)) {
            const QString saved = store.text(QStringLiteral("rsb_longit"));
            v.ewIndex = saved.startsWith(u'-') ? 1 : 0;
            v.longitudeText = saved.mid(1);
        }
    }
    v.timeSync = RSB_timeSync_Chk->isChecked();
    v.edgeAngle = RSB_edgeAngle_LE->text();
    // The coefficients are not fields of this page, so they come from the hook; without it both
    // members keep their initial values.
    if (hooks_.coefficientTexts)
        std::tie(v.coefficientTexts, v.coefficients) = hooks_.coefficientTexts();
    if (boxComportCB)
        v.boxPort = boxComportCB->currentIndex() <= 0 ? QStringLiteral("None")
                                                      : boxComportCB->currentData().toString();
    return v;
}

// Writes the page if everything is valid, then brings the poll timer into line with the stored
// port. Invalid fields or a shared port skip the writing, and exceptions from the writing are
// caught here, so the timer part below is reached in these cases too.
void SettingsPage::savePreferences() {
    try {
        bool write = !anyFieldInvalid();
        if (write && boxComportCB) {
            // Two lists both left at the prompt are no conflict, hence the test for an index above
            // 0.
            const bool shared = KX929comportCB->currentIndex() > 0 &&
                                boxComportCB->currentText() == KX929comportCB->currentText();
            const QString border = shared ? QStringLiteral("border-bottom: 1px solid red;")
                                          : QStringLiteral("border-bottom: 1px solid " FC_BLUE ";");
            // The port lists keep their focus ring under the shared-port mark.
            const QString style =
                QStringLiteral("QComboBox { %1 } QComboBox:focus { border: 2px solid " FC_FOCUS "; }")
                    .arg(border);
            // The style is set whether or not the ports clash, so the red line of an earlier
            // refusal goes away once one of the ports is changed.
            KX929comportCB->setStyleSheet(style);
            boxComportCB->setStyleSheet(style);
            if (shared) {
                write = false;
                if (hooks_.showMessage)
                    hooks_.showMessage(
                        QStringLiteral("The CORVANEBOX and KX-929 cannot share the same COM Port,\n"
                                       " please change one of these selections."));
            }
        }
        if (write) {
            settingsChangedFlag = false;
            // The general settings are written before the network settings. If this call throws,
            // network.txt is left alone and the networkSaved hook is not called.
            Preferences::instance().save(dir_, pageValues());
            // Checked above: the section holds valid values.
            const NetworkSettings network = *archiveSection->values();
            writeNetworkSettings(dir_, network);
            if (hooks_.networkSaved)
                hooks_.networkSaved(network);
            // Reached only after both files are written. An exception from either skips it, so
            // Save stays lit for another try.
            styleSaveButton(false);
            if (hooks_.afterWrite)
                hooks_.afterWrite();
        }
    } catch (const std::exception& e) {
        if (hooks_.reportFailure)
            hooks_.reportFailure(e);
        else
            ErrorLog::error(errorText(e));
    }
    // The port is read from the store and not from the list, so a choice that was refused does not
    // change the polling. A timer already running is left alone, which keeps its current interval
    // going.
    if (QTimer* poll = hooks_.pollTimer) {
        const bool none =
            Preferences::instance().text(QStringLiteral("serial_929_comport")) == QLatin1String("None");
        if (!poll->isActive() && !none)
            poll->start(hooks_.pollInterval);
        else if (none && poll->isActive())
            poll->stop();
    }
}

QStringList SettingsPage::invalidFields() const {
    return invalidSettingsFields({latitudeError, longitudeError, edgeAngleError});
}

// savePreferences() is called even after the message: it makes its own check and refuses the
// write, so the message only explains and does not decide.
void SettingsPage::saveClicked() {
    const QStringList invalid = invalidFields();
    if (!invalid.isEmpty() && hooks_.showMessage)
        hooks_.showMessage(QStringLiteral("The settings were not saved. Please correct:\n") +
                           invalid.join(u'\n'));
    savePreferences();
}

// Asks what to do with unsaved edits and returns only when the prompt is answered.
// cancelScreenChange is cleared first, so after the call it is true only if the operator chose to
// stay.
void SettingsPage::wantToSaveChangesPopup() {
    cancelScreenChange = false;
    // Owned here and deleted when answered, whichever way; prompt_ only marks it open.
    const QPointer<QDialog> prompt = new QDialog(this, Qt::FramelessWindowHint | Qt::Dialog);
    prompt_ = prompt;
    prompt_->setObjectName(QStringLiteral("saveChangesPrompt"));
    prompt_->setModal(true);
    prompt_->setStyleSheet(QStringLiteral("QDialog#saveChangesPrompt { background: white; }"));
    auto* column = new QVBoxLayout(prompt_);
    column->setContentsMargins(80, 60, 80, 40);
    column->setSpacing(16);
    auto* lead = styledLabel(QStringLiteral("You have been editing your settings."),
                             QStringLiteral("font-size: 16px; color: " FC_TEXT_MUTED ";"), prompt_);
    lead->setAlignment(Qt::AlignCenter);
    column->addWidget(lead);
    auto* question =
        styledLabel(QStringLiteral("Do you want to\nsave the changes?"),
                    QStringLiteral("font-size: 24px; font-weight: 600; color: " FC_TEXT ";"), prompt_);
    question->setAlignment(Qt::AlignCenter);
    column->addWidget(question);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    auto* discard = new QPushButton(QStringLiteral("Discard"), prompt_);
    discard->setObjectName(QStringLiteral("discardBtn"));
    discard->setStyleSheet(
        QStringLiteral("QPushButton { color: " FC_BLUE "; background: white; border: 1px solid " FC_BLUE ";"
                       "border-radius: 18px; font-size: 14px; font-weight: 600; min-height: 36px;"
                       "min-width: 120px; }"));
    auto* save = new QPushButton(
        anyFieldInvalid() ? QStringLiteral("Invalid Inputs") : QStringLiteral("Save"), prompt_);
    save->setObjectName(QStringLiteral("saveBtn"));
    // Save cannot be pressed while a field is invalid, which leaves Discard and Cancel as the ways
    // out of the prompt.
    save->setEnabled(!anyFieldInvalid());
    save->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 18px;"
                       "font-size: 14px; font-weight: 600; min-height: 36px; min-width: 120px; }")
            .arg(anyFieldInvalid() ? QStringLiteral("red") : QStringLiteral(FC_BLUE)));
    buttons->addWidget(discard);
    buttons->addWidget(save);
    column->addLayout(buttons);
    if (anyFieldInvalid()) {
        // "Invalid Inputs" alone leaves the operator guessing which.
        auto* which = styledLabel(QStringLiteral("To save, correct:\n") + invalidFields().join(u'\n'),
                                  QStringLiteral("font-size: 14px; color: red;"), prompt_);
        which->setObjectName(QStringLiteral("invalidFieldsLbl"));
        which->setAlignment(Qt::AlignCenter);
        column->addWidget(which);
    }
    auto* cancel = new QPushButton(prompt_);
    cancel->setObjectName(QStringLiteral("cancelBtn"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setIcon(QIcon(imageDir_ + QStringLiteral("/XBtnBlue.png")));
    cancel->setIconSize(QSize(34, 34));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: " FC_BLUE
                                         "; background: white; border: none; font-size: 14px; }"));
    column->addWidget(cancel, 0, Qt::AlignCenter);

    connect(save, &QPushButton::clicked, this, &SettingsPage::wantToSaveChangesYes);
    connect(discard, &QPushButton::clicked, this, &SettingsPage::wantToSaveChangesNo);
    connect(cancel, &QPushButton::clicked, this, &SettingsPage::wantToSaveChangesCancel);
    // Closing the prompt by other means keeps the operator on the page, as Cancel does.
    connect(prompt_, &QDialog::rejected, this, [this] {
        // prompt_ is still set when the dialog is closed with Escape, for instance. closePrompt()
        // clears it before it closes the dialog, so an answer given by a button is not followed by
        // a Cancel.
        if (prompt_)
            wantToSaveChangesCancel();
    });
    // The backdrop has to be up before exec(), which does not return until the dialog closes.
    ModalBackdrop::showUnder(prompt, QStringLiteral("saveChangesBackdrop"));
    // The slot for the chosen button runs inside this call. Saving or restoring is therefore
    // finished by the time exec() returns and the dialog is deleted.
    prompt->exec();
    prompt_ = nullptr;
    delete prompt;
}

void SettingsPage::closePrompt() {
    // The backdrop goes with the prompt.
    QDialog* prompt = prompt_;
    // The pointer is cleared before accept(), so code that runs while the dialog closes already
    // finds no open prompt. accept() hides the dialog and ends its loop but does not delete it.
    prompt_ = nullptr;
    if (prompt)
        prompt->accept();
}

// The prompt is closed first, so that a message raised by saving does not appear behind it.
void SettingsPage::wantToSaveChangesYes() {
    closePrompt();
    savePreferences();
}

void SettingsPage::wantToSaveChangesNo() {
    closePrompt();
    // Restoring sets off the same signals as typing and marks the page as changed, so the button
    // and the flag are reset after it. In the other order the discarded edits would still count as
    // unsaved.
    restoreFromStore();
    styleSaveButton(false);
    settingsChangedFlag = false;
}

// Edits, Save button and settingsChangedFlag stay as they are, so the operator can go on editing
// and is asked again on the next attempt to leave. Only cancelScreenChange records the answer.
void SettingsPage::wantToSaveChangesCancel() {
    closePrompt();
    cancelScreenChange = true;
}

} // namespace fc
