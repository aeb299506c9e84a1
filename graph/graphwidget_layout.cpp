// Construction of the graph tool: sizes, palette, the canvas with its tool bar, and the two tabs.
#include "graph/data_vis_graph_widget.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "graph/addcurvedialog.h"
#include "graph/customWidgetClasses.h"
#include "graph/graphexport.h"
#include "graph/graphui.h"
#include "graph/pointerinteraction.h"
#include "widgets/palette.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
const QString kHeadingStyle = QStringLiteral("color: " FC_MENU_BLUE "; font-weight: 500; font-size: 15px;");
const QString kIconButtonStyle = QStringLiteral("QPushButton { border: none; background: transparent; }");

} // namespace

// Builds the whole tool in a fixed order: measures and palette first, then the canvas and its
// pointer handling, then the panels that use them, and finally the shortcuts and the new-curve
// dialog. An exception on the way is logged and does not leave the constructor.
graphWidget::graphWidget(int width, int height, fc::ProgramDir dir, int workAreaBottom, QWidget* parent)
    : QWidget(parent), programDir(std::move(dir)), desktopWidth(width), desktopHeight(height) {
    try {
        // Strong focus lets the widget take key focus by click and by Tab, and lets the
        // wantsKeyFocus connection below hand it the focus.
        setFocusPolicy(Qt::StrongFocus);

        QFile style(programDir.path(QStringLiteral("Style/fieldconsole.stylesheet")));
        // If the style file cannot be opened, the tool is built without it and no error is raised.
        if (style.open(QIODevice::ReadOnly | QIODevice::Text))
            setStyleSheet(QString::fromUtf8(style.readAll()));

        // This must come before buildLayout, because the panels read their gaps, icon sizes and
        // hint font size from tier.
        tier = fc::graph::graphTier(desktopWidth);
        legendBuffer = tier.legendBuffer;
        legendCharWidth = tier.legendCharWidth;
        // A negative value asks for the work area to be found here. The screen at the desktop
        // origin is tried first, then the primary one, and without any screen the full desktop
        // height is used.
        if (workAreaBottom < 0) {
            const QScreen* screen = QGuiApplication::screenAt(QPoint(0, 0));
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            // QRect::bottom() gives the last pixel row inside the rectangle, so one is added to
            // get the edge. An area starting at 0 with a height of 1040 has bottom() 1039 and
            // gives 1040.
            workAreaBottom = screen ? screen->availableGeometry().bottom() + 1 : desktopHeight;
        }
        frameHeight = fc::graph::frameHeight(desktopHeight, workAreaBottom);

        // Twelve colours go with the twelve icon names built below, matched by position: colour
        // index 0 belongs to ColorSquare1.png and index 11 to ColorSquare12.png. Adding or moving
        // a colour means doing the same with its icon.
        for (const char* c : {FC_GHI, FC_DHI, FC_DNI, "#00B1FF", "#FF9300", "#C30000", "#8F7CF8", "#00FA93",
                              "#E450FF", "#00EFDC", "#A24D10", "#810054"})
            colorArray << QColor(QLatin1String(c));
        for (int n = 1; n <= 12; ++n)
            colorIconArray << QStringLiteral("ColorSquare%1.png").arg(n);
        // The line styles and their icons are matched by position too, so both lists must keep the
        // same order and length.
        styleArray = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
        styleIconArray = QStringList{QStringLiteral("solidLine.png"), QStringLiteral("dashLine.png"),
                                     QStringLiteral("dotLine.png")};
        // Both reference spectra start with colour 0, which agrees with the first icon that
        // buildReferenceRow puts on their colour buttons.
        ASTM_DNI_SelectedColor = colorArray.at(0);
        ASTM_GTI_SelectedColor = colorArray.at(0);

        // The file dialogs are held as callable members, and exportShownCurves asks for its file
        // name through saveFileDialog. Another function with the same signature can be put in
        // their place without touching the callers.
        openFileDialog = [](QWidget* p, const QString& caption, const QString& folder,
                            const QString& filter) {
            return QFileDialog::getOpenFileName(p, caption, folder, filter);
        };
        saveFileDialog = [](QWidget* p, const QString& caption, const QString& folder,
                            const QString& filter) {
            return QFileDialog::getSaveFileName(p, caption, folder, filter);
        };

        // The numbers 200, 1100, 0, 2, 100 and 0.2 are repeated as the first texts of the range
        // and interval fields in buildGraphTab. Change both places together, or the fields will
        // not show what the canvas starts with.
        pGraph = new popupGraph(QString(), QStringLiteral(" "), QStringLiteral(" "), 200, 1100, 0, 2, 100,
                                0.2, {}, {}, {}, {}, {}, desktopWidth, desktopHeight, this);
        // The pointer handler is given the canvas, so the canvas has to be created first.
        pointer = new fc::graph::PointerInteraction(pGraph, this);
        connect(pointer, &fc::graph::PointerInteraction::viewAboutToChange, this,
                &graphWidget::backupVariables);
        // Copies limits changed with the pointer back into the input fields. The fields are
        // created later, in buildLayout, which works because they are looked up when the signal
        // fires; no such signal may come before then.
        connect(pointer, &fc::graph::PointerInteraction::limitsChanged, this,
                [this](const fc::view::Limits& l, bool spacingsToo) {
                    xMinInput->setText(fc::view::inputText(l.xMin));
                    xMaxInput->setText(fc::view::inputText(l.xMax));
                    yMinInput->setText(fc::view::inputText(l.yMin));
                    yMaxInput->setText(fc::view::inputText(l.yMax));
                    // The interval fields are rewritten only when the signal says that the
                    // spacings changed too; otherwise their text stays as it is.
                    if (spacingsToo) {
                        xTicksInput->setText(fc::view::inputText(l.xTick));
                        yTicksInput->setText(fc::view::inputText(l.yTick));
                    }
                });
        connect(pointer, &fc::graph::PointerInteraction::wantsKeyFocus, this,
                [this] { setFocus(Qt::MouseFocusReason); });
        buildLayout();
        connect(pointer, &fc::graph::PointerInteraction::modeChanged, this, &graphWidget::showArmedMode);
        // The keys an operator tries first; a text field being edited keeps its own undo.
        for (const auto& [keys, button] :
             {std::pair{QKeySequence::Undo, undoGChngBtn}, std::pair{QKeySequence::Save, saveBtn}}) {
            // The shortcuts go through the buttons, which exist only after buildLayout. click()
            // does nothing on a disabled button, so the undo key has no effect while Undo is
            // greyed out.
            auto* shortcut = new QShortcut(keys, this);
            // The keys work while the focus is in this widget or one of its children, not in other
            // parts of the window.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        }
        newCurveDialog = buildNewCurveDialog();
    } catch (const std::exception& e) {
        fc::ErrorLog::error(fc::errorText(e));
    }
}

graphWidget::~graphWidget() = default;

QString graphWidget::imagePath(const QString& fileName) const {
    return programDir.path(QStringLiteral("Images/") + fileName);
}

// A missing image file raises no error; the icon simply draws nothing.
QIcon graphWidget::icon(const QString& fileName) const {
    return QIcon(imagePath(fileName));
}

// Places the canvas panel on the left and the three tabs on the right, then widens the tabs'
// minimum to what their labels and pages need.
void graphWidget::buildLayout() {
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Spare width is shared by the stretch factors 100 for the canvas, 1 for the gap and 15 for
    // the tabs, as far as the minimum widths allow. The canvas thus gains the most from a larger
    // window.
    columns->addWidget(buildCanvasPanel(), 100);
    columns->addSpacing(20);
    columns->addStretch(1);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("graphTabs"));
    tabs->addTab(buildDataTab(), QStringLiteral("DATA"));
    tabs->addTab(buildGraphTab(), QStringLiteral("GRAPH"));
    functionsPanel = buildFunctionsPanel();
    tabs->addTab(functionsPanel, QStringLiteral("FUNCTIONS"));
    // The tab labels are drawn semi-bold by the style sheet; the bar must measure them in that weight,
    // and must take the room it needs rather than elide or scroll, or a narrow screen clips a label.
    QTabBar* bar = tabs->tabBar();
    // The font is copied, changed and set again, because font() returns a constant reference that
    // cannot be altered in place.
    QFont labelFont = bar->font();
    labelFont.setWeight(QFont::DemiBold);
    bar->setFont(labelFont);
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(false);
    bar->setExpanding(false);
    // Likewise the pages: a fixed minimum below what a page's rows need would clip its labels and fields.
    tabs->ensurePolished();
    // The style sheet has just been applied by ensurePolished, so the tab bar is measured as
    // styled. The largest of the bar's width and the pages' minimum widths wins.
    int needed = bar->sizeHint().width();
    for (int i = 0; i < tabs->count(); ++i)
        needed = std::max(needed, tabs->widget(i)->minimumSizeHint().width());
    // The screen class sets a floor that the content can exceed. On a wide screen a need of 310 px
    // still gives 340, while a need of 365 px gives 365.
    tabs->setMinimumWidth(
        std::max(fc::screenTierFor(desktopWidth) == fc::ScreenTier::Wide ? 340 : 290, needed));
    columns->addWidget(tabs, 15);
}

// The button starts as a child of the tool itself; the tool bar's layout takes it over when it is
// added there.
QPushButton* graphWidget::toolButton(const QString& name, const QString& iconFile) {
    return fc::graph::toolBarButton(name, icon(iconFile), this);
}

// Puts the canvas above its tool bar, creates the tool buttons and connects them. It needs pGraph
// to exist already, and adding pGraph to the layout makes it a child of the panel.
QWidget* graphWidget::buildCanvasPanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the canvas has a stretch factor in this column, so extra height goes to the plot and
    // not to the tool bar.
    column->addWidget(pGraph, 1);
    column->addSpacing(20);

    auto* toolBar = new QWidget(panel);
    toolBar->setObjectName(QStringLiteral("graphToolBar"));
    toolBar->setAttribute(Qt::WA_StyledBackground, true);
    toolBar->setStyleSheet(
        QStringLiteral("#graphToolBar { border-top: 2px solid " FC_BLUE "; background: white; }"));
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(25, 8, 25, 8);
    row->setSpacing(10);
    hintLbl = new QLabel(QStringLiteral("Select a point on curve to see the exact value."), toolBar);
    hintLbl->setStyleSheet(QStringLiteral("color: " FC_GREY "; font-size: %1px;").arg(tier.hintFontPx));
    row->addWidget(hintLbl);
    row->addStretch(1);

    zoomInBtn = toolButton(QStringLiteral("Zoom In"), QStringLiteral("ZoomInBtn.png"));
    zoomOutBtn = toolButton(QStringLiteral("Zoom Out"), QStringLiteral("ZoomOutBtn.png"));
    dragBtn = toolButton(QStringLiteral("Drag"), QStringLiteral("PanBtn.png"));
    // Drag is a mode that stays on, so its button keeps a checked state, unlike the one-shot
    // buttons beside it.
    dragBtn->setCheckable(true);
    autoscaleBtn = toolButton(QStringLiteral("Autoscale"), QStringLiteral("AutoscaleBtn.png"));
    lassoBtn = toolButton(QStringLiteral("Lasso"), QStringLiteral("LassoBtn.png"));
    undoGChngBtn = toolButton(QStringLiteral("Undo"), QStringLiteral("undoBtn.png"));
    // There is no earlier view to go back to at the start. This also keeps the undo shortcut
    // without effect, since it clicks this button.
    undoGChngBtn->setEnabled(false);
    saveBtn = toolButton(QStringLiteral("Save"), QStringLiteral("SaveBtn.png"));
    auto* exportDataBtn = toolButton(QStringLiteral("Export data…"), QStringLiteral("ExportDataBtn.png"));
    for (QWidget* w : {static_cast<QWidget*>(zoomInBtn), static_cast<QWidget*>(zoomOutBtn),
                       static_cast<QWidget*>(dragBtn)})
        row->addWidget(w);
    row->addWidget(fc::graph::toolBarDivider(toolBar));
    row->addWidget(autoscaleBtn);
    row->addWidget(lassoBtn);
    row->addWidget(fc::graph::toolBarDivider(toolBar));
    row->addWidget(undoGChngBtn);
    row->addWidget(saveBtn);
    row->addWidget(exportDataBtn);
    column->addWidget(toolBar);

    connect(zoomInBtn, &QPushButton::clicked, this, &graphWidget::zoomInBtn_clicked);
    connect(zoomOutBtn, &QPushButton::clicked, this, &graphWidget::zoomOutBtn_clicked);
    // toggled is used here because it also fires when the state is changed from code, so
    // dragBtn_stateChange hears of every change and not just of clicks.
    connect(dragBtn, &QPushButton::toggled, this, &graphWidget::dragBtn_stateChange);
    connect(autoscaleBtn, &QPushButton::clicked, this, &graphWidget::autoscale);
    connect(lassoBtn, &QPushButton::clicked, this, &graphWidget::lassoBtn_clicked);
    connect(undoGChngBtn, &QPushButton::clicked, this, &graphWidget::undoGChngBtnClicked);
    connect(saveBtn, &QPushButton::clicked, this, &graphWidget::saveBtn_clicked);
    // exportShownCurves is a free function that needs the tool itself, hence the lambda in place
    // of a slot.
    connect(exportDataBtn, &QPushButton::clicked, this, [this] { fc::graph::exportShownCurves(*this); });
    return panel;
}

// Builds one row with a label and its visibility, colour and style buttons. The buttons are handed
// back through the reference parameters, so the caller's members are set once the call returns.
QWidget* graphWidget::buildReferenceRow(const QString& label, const QString& prefix, QPushButton*& vis,
                                        QPushButton*& color, QPushButton*& style) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(tier.smallGap);
    auto* text = new QLabel(label, row);
    text->setStyleSheet(QStringLiteral("color: " FC_BLUE "; font-weight: 500;"));
    line->addWidget(text, 1);
    vis = new QPushButton(row);
    // The object names are the prefix plus a fixed ending: ASTM_DNI_ gives ASTM_DNI_VisBtn,
    // ASTM_DNI_ColorBtn and ASTM_DNI_StyleBtn.
    vis->setObjectName(prefix + QStringLiteral("VisBtn"));
    vis->setCheckable(true);
    // The button starts unchecked, so it starts with the icon for a hidden curve.
    vis->setIcon(icon(QStringLiteral("visOffGray.png")));
    vis->setIconSize(QSize(tier.eyeIcon, tier.eyeIcon));
    color = new QPushButton(row);
    color->setObjectName(prefix + QStringLiteral("ColorBtn"));
    // The icon lists must be filled before this runs, because at() requires the index to exist.
    // The constructor fills them ahead of buildLayout.
    color->setIcon(icon(colorIconArray.at(0)));
    color->setIconSize(QSize(tier.rowButtonIcon, tier.rowButtonIcon));
    style = new QPushButton(row);
    style->setObjectName(prefix + QStringLiteral("StyleBtn"));
    style->setIcon(icon(styleIconArray.at(0)));
    style->setIconSize(QSize(tier.rowButtonIcon, tier.rowButtonIcon));
    for (QPushButton* b : {vis, color, style}) {
        b->setStyleSheet(kIconButtonStyle);
        b->setCursor(Qt::PointingHandCursor);
        // Clicking one of these buttons leaves the key focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        line->addWidget(b);
    }
    // Both reference rows share the slots for colour and style. The visibility button is connected
    // by the caller, since each spectrum has its own slot for it.
    connect(color, &QPushButton::clicked, this, &graphWidget::colorPopup);
    connect(style, &QPushButton::clicked, this, &graphWidget::stylePopup);
    return row;
}

// Builds the tab with the list of curves, the button to add one, the two reference spectra and
// Clear All. Widgets that other methods need are kept in members; the headings are not.
QWidget* graphWidget::buildDataTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("dataTab"));
    tab->setAttribute(Qt::WA_StyledBackground, true);
    tab->setStyleSheet(QStringLiteral("#dataTab { background: white; }"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(tier.mediumGap, tier.largeGap, tier.mediumGap, tier.largeGap);
    column->setSpacing(tier.smallGap);

    auto* heading = new QLabel(QStringLiteral("CURRENT CURVE(S)"), tab);
    heading->setStyleSheet(kHeadingStyle);
    column->addWidget(heading);

    curveList = new QListWidget(tab);
    curveList->setObjectName(QStringLiteral("curveList"));
    curveList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // From the fourth row on the list keeps its height; a slim bar shows that more rows lie below.
    curveList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    curveList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list does not highlight rows and does not take the key focus, so it serves as a
    // scrolling container for the curve rows.
    curveList->setSelectionMode(QAbstractItemView::NoSelection);
    curveList->setFocusPolicy(Qt::NoFocus);
    curveList->setFrameShape(QFrame::NoFrame);
    curveList->setStyleSheet(QStringLiteral("QListWidget { background: white; border: none; }"));
    curveList->setFixedHeight(60);
    column->addWidget(curveList);

    addCurveBtn = fc::graph::blueButton(QStringLiteral("ADD CURVE"), QStringLiteral("addCurveBtn"), 150, tab);
    column->addWidget(addCurveBtn, 0, Qt::AlignHCenter);
    connect(addCurveBtn, &QPushButton::clicked, this, &graphWidget::createNewLineBtn_Clicked);

    column->addSpacing(tier.mediumGap);
    auto* refHeading = new QLabel(QStringLiteral("VIEW REFERENCE"), tab);
    refHeading->setStyleSheet(kHeadingStyle);
    column->addWidget(refHeading);
    column->addWidget(buildReferenceRow(QStringLiteral("ASTM DNI G173-03"), QStringLiteral("ASTM_DNI_"),
                                        ASTM_DNI_VisBtn, ASTM_DNI_ColorBtn, ASTM_DNI_StyleBtn));
    column->addWidget(buildReferenceRow(QStringLiteral("ASTM GTI G173-03"), QStringLiteral("ASTM_GTI_"),
                                        ASTM_GTI_VisBtn, ASTM_GTI_ColorBtn, ASTM_GTI_StyleBtn));
    // These connections must follow the two buildReferenceRow calls above, which are what set the
    // button pointers.
    connect(ASTM_DNI_VisBtn, &QPushButton::clicked, this, &graphWidget::ASTM_DNI_Checked);
    connect(ASTM_GTI_VisBtn, &QPushButton::clicked, this, &graphWidget::ASTM_GTI_Checked);

    // The stretch takes up the spare height, which keeps Clear All at the bottom of the tab.
    column->addStretch(1);
    clearAllBtn = new QPushButton(QStringLiteral("Clear All"), tab);
    clearAllBtn->setObjectName(QStringLiteral("clearAllBtn"));
    clearAllBtn->setIcon(icon(QStringLiteral("XBtnBlue.png")));
    clearAllBtn->setIconSize(QSize(24, 24));
    clearAllBtn->setLayoutDirection(Qt::RightToLeft);
    clearAllBtn->setCursor(Qt::PointingHandCursor);
    clearAllBtn->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: " FC_BLUE "; font-weight: 500; }"));
    column->addWidget(clearAllBtn, 0, Qt::AlignLeft);
    connect(clearAllBtn, &QPushButton::clicked, this, &graphWidget::p_clearBtnClicked);
    return tab;
}

// Builds the tab for titles, ranges, intervals and the grid and legend switches. Its two row
// helpers share the grid and a row counter, so fields appear in the order of the calls.
QWidget* graphWidget::buildGraphTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("graphTab"));
    tab->setAttribute(Qt::WA_StyledBackground, true);
    // The second rule colours the plain labels of the tab. The heading has a style sheet of its
    // own, which takes precedence over it.
    tab->setStyleSheet(
        QStringLiteral("#graphTab { background: white; } QLabel { color: " FC_TEXT_MUTED "; }"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(tier.mediumGap, tier.largeGap, tier.mediumGap, tier.largeGap);
    column->setSpacing(tier.smallGap);
    auto* heading = new QLabel(QStringLiteral("CUSTOMIZE GRAPH"), tab);
    heading->setStyleSheet(kHeadingStyle);
    column->addWidget(heading);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(tier.smallGap);
    auto field = [&](const QString& text) {
        auto* e = new QLineEdit(text, tab);
        e->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid " FC_FIELD_LINE
                                        "; color: " FC_BLUE ";"
                                        " font-weight: 600; padding: 4px 5px 5px 5px; background: white; }"));
        return e;
    };
    titleInput = field(QString());
    xAxesLabelInput = field(QStringLiteral(" "));
    yAxesLabelInput = field(QStringLiteral(" "));
    xMinInput = field(QStringLiteral("200"));
    xMaxInput = field(QStringLiteral("1100"));
    yMinInput = field(QStringLiteral("0"));
    yMaxInput = field(QStringLiteral("2"));
    xTicksInput = field(QStringLiteral("100"));
    yTicksInput = field(QStringLiteral("0.2"));
    // Both helpers capture this counter by reference and advance it with the last widget they
    // place. The three titles take rows 0 to 2, the ranges 3 and 4, and the intervals 5 and 6.
    int r = 0;
    auto textRow = [&](const QString& label, QLineEdit* e) {
        grid->addWidget(new QLabel(label, tab), r, 0);
        // The field spans columns 1 to 3, the same width that a range row divides into a field,
        // the word between and a second field.
        grid->addWidget(e, r++, 1, 1, 3);
    };
    auto rangeRow = [&](const QString& label, QLineEdit* from, QLineEdit* to) {
        grid->addWidget(new QLabel(label, tab), r, 0);
        grid->addWidget(from, r, 1);
        grid->addWidget(new QLabel(QStringLiteral(" to "), tab), r, 2);
        grid->addWidget(to, r++, 3);
    };
    textRow(QStringLiteral("Title:"), titleInput);
    textRow(QStringLiteral("x Axes Title:"), xAxesLabelInput);
    textRow(QStringLiteral("y Axes Title:"), yAxesLabelInput);
    rangeRow(QStringLiteral("x range:"), xMinInput, xMaxInput);
    rangeRow(QStringLiteral("y range:"), yMinInput, yMaxInput);
    textRow(QStringLiteral("x Interval:"), xTicksInput);
    textRow(QStringLiteral("y Interval:"), yTicksInput);
    column->addLayout(grid);

    // Adds a caption with an eye button and stores the button in the member passed by reference.
    // The caption also serves as the object name, so rewording it renames the button.
    auto toggleRow = [&](const QString& text, QPushButton*& btn) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(text, tab), 1);
        btn = new QPushButton(tab);
        btn->setObjectName(text);
        // Both switches start with the icon for hidden. These buttons are not checkable, so their
        // slots get no checked state from the click.
        btn->setIcon(icon(QStringLiteral("visOffGray.png")));
        btn->setIconSize(QSize(tier.eyeIcon, tier.eyeIcon));
        btn->setStyleSheet(kIconButtonStyle);
        btn->setCursor(Qt::PointingHandCursor);
        btn->setFocusPolicy(Qt::NoFocus);
        row->addWidget(btn);
        column->addLayout(row);
    };
    toggleRow(QStringLiteral("Show / hide grid lines"), gridBtn);
    toggleRow(QStringLiteral("Show / hide graph Legend"), showLegendBtn);
    connect(gridBtn, &QPushButton::clicked, this, &graphWidget::grid_toggled);
    connect(showLegendBtn, &QPushButton::clicked, this, &graphWidget::legend_toggled);

    updateBtn = fc::graph::blueButton(QStringLiteral("UPDATE"), QStringLiteral("updateBtn"), 150, tab);
    column->addSpacing(tier.smallGap);
    column->addWidget(updateBtn, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(updateBtn, &QPushButton::clicked, this, &graphWidget::updateBtn_clicked);
    // textChanged also fires when setText changes the text, so limits written back by the pointer
    // handler are checked like typed ones. The three title fields are free text and are left out.
    for (QLineEdit* e : {xMinInput, xMaxInput, yMinInput, yMaxInput, xTicksInput, yTicksInput})
        connect(e, &QLineEdit::textChanged, this, &graphWidget::floatTestCustomMinMaxValues);
    // The fields got their first texts before they were connected, so no signal has covered those
    // values and the check is run once here.
    floatTestCustomMinMaxValues();
    return tab;
}
