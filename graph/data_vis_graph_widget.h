// graphWidget: the data page's interactive graph tool. It owns one plot canvas (pGraph), a tool bar
// under it and the DATA / GRAPH tabs beside it, keeps the canvas's per-curve lists and the curve list's
// rows in step (the curve registry), loads curves from measurement files and the reference spectra.
// Pointer and arrow-key input on the canvas is its PointerInteraction's (the canvas's event filter);
// the add-curve dialog is an AddCurveDialog built once.
//
// Where the methods live (the map of the whole source is ARCHITECTURE.md):
//   graph/graphwidget_layout.cpp     construction, tool bar, DATA and GRAPH tabs, pictures
//   graph/graphwidget_curves.cpp     registry, curve rows, Clear All, colour and style popups
//   graph/graphwidget_view.cpp       CUSTOMIZE GRAPH, zoom out, autoscale, undo, grid, legend, save,
//                                    the pointer modes' buttons and the keys
//   graph/graphwidget_reference.cpp  the ASTM G173-03 reference spectra
//   graph/graphwidget_addcurve.cpp   opening the add-curve dialog, its curves, a measurement file's curves
//   graph/graphwidget_functions.cpp  the band integration and photon quantities panel
//   graph/graphwidget_export.cpp     "Export data…" as CSV and the plot on the clipboard (graphexport.h)
//   graph/addcurvedialog.cpp         the add-curve dialog's screens, library and variable rows
//   graph/pointerinteraction.cpp     pointer modes, legend moves, point selection, arrow keys
//   graph/canvasview.cpp             the canvas's limits and undo snapshot as values
#pragma once

#include "base/directories.h"
#include "canvas/data_vis_popupGraph.h"
#include "graph/canvasview.h"
#include "logic/bandintegration.h"
#include "logic/curvekeys.h"
#include "logic/graphpopups.h"
#include "logic/screentiers.h"
#include "logic/viewarithmetic.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QTabWidget;
class QDialog;
class newCurveLE;
class newCurveVisBtn;
class newCurveColorBtn;
class newCurveStyleBtn;
class newCurveXBtn;
class AddCurveDialog;
class integrationStackedWidget;

namespace fc::graph {
class PointerInteraction;
enum class PointerMode;
} // namespace fc::graph

class graphWidget : public QWidget {
    Q_OBJECT
public:
    // `workAreaBottom`: the bottom edge of the monitor work area holding (0, 0); below 0 asks the screen.
    graphWidget(int desktopWidth, int desktopHeight, fc::ProgramDir programDir = fc::ProgramDir(),
                int workAreaBottom = -1, QWidget* parent = nullptr);
    ~graphWidget() override;

    // ---- Seams for the operating system's file dialogs (tests replace them)
    using OpenFileDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& dir,
                                                 const QString& filter)>;
    OpenFileDialog openFileDialog;
    OpenFileDialog saveFileDialog;

    // ---- Construction inputs and sizes
    const fc::ProgramDir programDir;
    const int desktopWidth;
    const int desktopHeight;
    fc::graph::GraphTier tier;
    int frameHeight = 40;
    int legendBuffer = 40;
    int legendCharWidth = 9;

    // ---- Palette and styles (numbered 1.. in the popups; stored as Qt values)
    QList<QColor> colorArray;
    QStringList colorIconArray;
    QList<Qt::PenStyle> styleArray;
    QStringList styleIconArray;
    QColor ASTM_DNI_SelectedColor;
    Qt::PenStyle ASTM_DNI_SelectedStyle = Qt::SolidLine;
    QColor ASTM_GTI_SelectedColor;
    Qt::PenStyle ASTM_GTI_SelectedStyle = Qt::SolidLine;

    // ---- The canvas
    popupGraph* pGraph = nullptr;

    // ---- Curve registry: keys of the rows in list order, and the widgets of each row by key
    fc::graph::CurveKeys curveKeys;
    int curveIndex() const { return curveKeys.nextKey(); }
    struct CurveRow {
        newCurveLE* nameField = nullptr;
        QLabel* dateTimeLabel = nullptr;
        newCurveVisBtn* visBtn = nullptr;
        newCurveColorBtn* colorBtn = nullptr;
        newCurveStyleBtn* styleBtn = nullptr;
        newCurveXBtn* xBtn = nullptr;
    };
    QHash<int, CurveRow> curveRows;
    QListWidget* curveList = nullptr;

    // ---- Pointer and arrow-key input on the canvas
    fc::graph::PointerInteraction* pointer = nullptr;

    // ---- Undo snapshot (one level)
    using Snapshot = fc::graph::ViewSnapshot;
    std::optional<Snapshot> undoSnapshot;

    // ---- Widgets of the page
    QTabWidget* tabs = nullptr;
    QLabel* hintLbl = nullptr;
    QPushButton* zoomInBtn = nullptr;
    QPushButton* zoomOutBtn = nullptr;
    QPushButton* dragBtn = nullptr;
    QPushButton* autoscaleBtn = nullptr;
    QPushButton* lassoBtn = nullptr;
    QPushButton* undoGChngBtn = nullptr;
    QPushButton* saveBtn = nullptr;
    QPushButton* addCurveBtn = nullptr;
    QPushButton* clearAllBtn = nullptr;
    QPushButton* ASTM_DNI_VisBtn = nullptr;
    QPushButton* ASTM_DNI_ColorBtn = nullptr;
    QPushButton* ASTM_DNI_StyleBtn = nullptr;
    QPushButton* ASTM_GTI_VisBtn = nullptr;
    QPushButton* ASTM_GTI_ColorBtn = nullptr;
    QPushButton* ASTM_GTI_StyleBtn = nullptr;
    QLineEdit* titleInput = nullptr;
    QLineEdit* xAxesLabelInput = nullptr;
    QLineEdit* yAxesLabelInput = nullptr;
    QLineEdit* xMinInput = nullptr;
    QLineEdit* xMaxInput = nullptr;
    QLineEdit* yMinInput = nullptr;
    QLineEdit* yMaxInput = nullptr;
    QLineEdit* xTicksInput = nullptr;
    QLineEdit* yTicksInput = nullptr;
    QPushButton* updateBtn = nullptr;
    QPushButton* gridBtn = nullptr;
    QPushButton* showLegendBtn = nullptr;

    // ---- Add-curve dialog (built once; each opening starts afresh)
    AddCurveDialog* newCurveDialog = nullptr;

    // ---- Functions panel (band integration)
    QWidget* functionsPanel = nullptr;
    QListWidget* functionResultList = nullptr;
    QPointer<QDialog> integrationDialog;
    integrationStackedWidget* integrationStack = nullptr;

    // ---- Pictures
    QString imagePath(const QString& fileName) const;
    QIcon icon(const QString& fileName) const;

    // ---- Curve registry and rows
    // Appends a curve read from a file with its row; `charWidth` sizes the legend (0: the canvas's).
    void registerFileCurve(const fc::PlotColumn& x, const fc::PlotColumn& y, const QString& legend,
                           const QString& dateTime, const QColor& color, Qt::PenStyle style, bool lineBeneath,
                           double charWidth = 0);
    // Appends one entry to every per-curve list of the canvas.
    void appendCurveEntries(const fc::PlotColumn& x, const fc::PlotColumn& y, const QString& legend,
                            const QColor& color, Qt::PenStyle style, const QVariant& key);
    void removeCurveEntries(int index);
    int plotIndexOfKey(int key) const;
    void updateLegendHeight();
    void fixHighlightForRemoval(int index);
    void clearHighlight(bool resetLineChange);
    void removeCurve();
    void visChange();
    void legendLabelChanged(const QString& text);
    void colorPopup();
    void stylePopup();
    // The popups for the row button `button` (a curve, reference or variable row's).
    void colorPopupFor(QObject* button);
    void stylePopupFor(QObject* button);
    void curveColorChange(int colorNumber);
    void curveStyleChange(int styleNumber);
    void variableColorChange(int colorNumber);
    void variableStyleChange(int styleNumber);
    void p_clearBtnClicked();
    void backupVariables();
    int colorNumber(const QColor& color) const; // 1..12, 0 when not in the palette
    int styleNumber(Qt::PenStyle style) const;  // 1..3, 0 when not a palette style
    QPointer<QWidget> activePopup;

    // ---- View controls
    void updateBtn_clicked();
    void floatTestCustomMinMaxValues();
    void zoomOutBtn_clicked();
    void zoomInBtn_clicked();
    void lassoBtn_clicked();
    void dragBtn_stateChange(bool on);
    // Marks the tool bar button of the armed pointer mode (Zoom In, Lasso, Drag) and unmarks the others.
    void showArmedMode(fc::graph::PointerMode mode);
    void autoscale();
    void undoGChngBtnClicked();
    void grid_toggled();
    void legend_toggled();
    void saveBtn_clicked();
    fc::view::Limits canvasLimits() const;
    void setCanvasLimits(const fc::view::Limits& limits);
    void writeLimitInputs(const fc::view::Limits& limits);

    // ---- Reference spectra
    void ASTM_DNI_Checked(bool checked);
    void ASTM_GTI_Checked(bool checked);
    int referenceIndex(const QString& legend) const; // plot-model index, -1 when not shown

    // ---- Add-curve dialog and data sources
    void createNewLineBtn_Clicked();
    void closeNewLineWindow();
    void addCurveBtnClicked();
    void addLastMeasurementCurves(bool lastRunWithRSB);
    // Adds one measurement file's curves (a band file's GHI, DHI and DNI, a single spectrum's
    // irradiance) beside those shown, their legends led by `legendPrefix` when it is not empty.
    void addMeasurementCurves(const QString& path, const QString& legendPrefix);

    // ---- Functions panel
    void integrationBtn_Clicked();
    // The functions dialog opened on `screen`: 0 the integration choices, 1-3 their curve choices,
    // 4 the average photon energy's and 5 the PPFD's curve choice.
    void openFunctionsDialog(int screen);
    void integrateCurve(int listPosition, fc::graph::Band band, const QString& caption);
    enum class PhotonQuantity { AveragePhotonEnergy, Ppfd };
    void photonQuantityOfCurve(int listPosition, PhotonQuantity quantity);
    void functionsClearBtn_Clicked();
    // Empties the result list and gives it back its empty height (CLEAR and Clear All).
    void clearFunctionResults();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    QWidget* buildCanvasPanel();
    QWidget* buildDataTab();
    QWidget* buildGraphTab();
    QWidget* buildFunctionsPanel();
    QWidget* buildReferenceRow(const QString& label, const QString& prefix, QPushButton*& vis,
                               QPushButton*& color, QPushButton*& style);
    QPushButton* toolButton(const QString& name, const QString& iconFile);
    void addCurveRowWidgets(int key, const QString& legend, const QString& dateTime, const QColor& color,
                            Qt::PenStyle style, bool lineBeneath);
    void showPopup(QWidget* popup, QRect place);
    // Finds which row a popup opened by `sender` acts for, remembers it, and gives the popup's place;
    // nullopt for a sender that is no such row button.
    std::optional<QRect> aimPopup(QObject* sender, fc::graph::PopupKind kind);
    // The reference spectrum the open popup acts for ("ASTM_DNI", "ASTM_GTI"), empty for any other row.
    QString popupReference() const;
    // Gives the curve row the open popup acts for its new mark on `button`; returns the curve's
    // plot-model index, -1 when the row or its curve is gone.
    int markPopupRow(QPushButton* (*button)(const CurveRow&), const QIcon& mark);
    void referenceChecked(const QString& legend, bool checked);
    void recolourReference(const QString& legend, int colorNumber);
    void restyleReference(const QString& legend, int styleNumber);
    void refreshLegendSize(const QString& legend, double charWidth);
    AddCurveDialog* buildNewCurveDialog();
    QDialog* buildIntegrationDialog();
    // Adds a line to the result list, which grows with its first entries.
    void addFunctionResult(const QString& line);

    // Which row the open popup acts for.
    enum class PopupTarget { None, Curve, ReferenceDNI, ReferenceGTI, Variable };
    PopupTarget popupTarget_ = PopupTarget::None;
    int popupIndex_ = -1;
};
