// popupGraph: the painter-drawn plot canvas of the graph tool and of the dashboard preview.
//
// The whole plot model is public: users append and delete curve entries, change limits, titles and
// flags directly and then call update(); every paint redraws everything from the model.
//
// Curves are parallel lists, index i being curve i in drawing and legend order. Add a curve by
// appending one entry to EVERY per-curve list, remove one by deleting the same index from every list:
//   p_graphx, p_graphy, p_legendArray, p_legendColor, p_legendStyle, p_xTitleArray, p_yTitleArray,
//   lineVisabilityArray, curveListIndexArray (and integrationArray, integrationRangeArray,
//   integrationStyleArray, which the canvas never reads).
// Curve values are PlotColumns: the texts read from the file with their numbers converted once,
// when the column is made. Append the text lists as they come (a QStringList converts implicitly);
// to change values, assign a new list. There is no cache to refresh by hand.
#pragma once

#include "canvas/curvepixels.h"
#include "logic/plotcolumn.h"
#include "logic/plotgeometry.h"
#include "logic/spectrumreaders.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class QPaintEvent;

class popupGraph : public QWidget {
    Q_OBJECT
public:
    popupGraph(const QString& title, const QString& xTitle, const QString& yTitle, double xMin, double xMax,
               double yMin, double yMax, double xResolution, double yResolution,
               const QStringList& legendLabels, const QList<QColor>& legendColors,
               const QList<Qt::PenStyle>& legendStyles, const QList<fc::PlotColumn>& xLists,
               const QList<fc::PlotColumn>& yLists, int screenWidth, int screenHeight,
               QWidget* parent = nullptr);

    // ---- Curves (parallel lists; see the file comment) ----
    QList<fc::PlotColumn> p_graphx;
    QList<fc::PlotColumn> p_graphy;
    QStringList p_legendArray;
    QList<QColor> p_legendColor;
    QList<Qt::PenStyle> p_legendStyle; // Qt::SolidLine, Qt::DashLine or Qt::DotLine
    QStringList p_xTitleArray;
    QStringList p_yTitleArray;
    QList<bool> lineVisabilityArray;
    // The graph tool's row key: an int for a curve from a file, the text "N/A" for a reference
    // spectrum (find a row with curveListIndexArray.indexOf(QVariant(key))). The canvas never reads it.
    QVariantList curveListIndexArray;

    // ---- View and titles ----
    double p_xMin, p_xMax, p_yMin, p_yMax;
    double p_xResolution, p_yResolution; // tick spacing in data units
    QString p_title;
    QString xAxesTitle, yAxesTitle; // as drawn
    bool titlesManualFlag = false;  // the automatic axis-title rule is off
    // The "showWvlDecimal" setting: a wavelength axis labels decimals. The window sets it from the
    // settings store whenever it shows or refreshes a canvas.
    bool showWvlDecimal = false;
    bool grid_Flag = false;
    bool showLegend = false;
    bool ASTM_DNI = false; // the reference spectra are drawn under the curves
    bool ASTM_GTI = false;
    double legendX, legendY, legendWidth, legendHeight; // legend box, pixels
    QStringList rawlabels{QStringLiteral("Wavelength (nm)"), QStringLiteral("Spectral Irradiance (W/m2/um)")};

    // Tick labels of an axis read as whole numbers ("200", not "200.0") while its limits and spacing
    // are still the whole construction values. A paint drops this for good as soon as that axis's
    // min or spacing differs from construction; users may clear it themselves on any view change.
    bool xTickLabelsWhole = false;
    bool yTickLabelsWhole = false;

    // ---- Lasso and selection (written by the pointer handling and by paints) ----
    bool rectFlag = false;
    QPointF rectStart{0, 0}, rectEnd{0, 0};
    bool pointClickedFlag = false;        // a click waits to be matched in the next paint
    QPointF pointHighlighted{-5, -5};     // that click (and the nearest-point search result)
    int lineContainingHighlightedPt = -1; // selected curve, -1 none
    int highlightedPoint = -1;            // selected point within it
    int highlightedMax = 0;               // number of values of the selected curve
    QPointF pointClicked{0, 0};           // data values of the selected point
    QPointF pointClickedAbs{0, 0};        // where it was last drawn, pixels
    bool pointHighlightedInLine = false;  // the curve being drawn holds the selected point
    bool lineChangeFlag = false;          // the next paint picks the new curve's point nearest in x
    double lastLine_xAbs = 0;             // pixel column of the previously selected point
    double currentClosest_xAbs = 0;       // running best column of that search
    bool saveFlag = false;                // the next paint renders into an image saved as saveFileName
    QString saveFileName;

    // ---- Held for features no control reaches (never drawn unless fed) ----
    QList<bool> integrationArray;
    QList<QPair<double, double>> integrationRangeArray;
    QList<Qt::PenStyle> integrationStyleArray;
    bool integrationFlag = false;
    double intWvlMin = 400, intWvlMax = 700;
    Qt::PenStyle integrationStyle = Qt::SolidLine;
    bool funcGraphFlag = false;
    QList<QVector<double>> func_graphx;
    QList<QList<QVector<double>>> func_graphy;
    QList<QStringList> func_dates;
    QList<QColor> func_colors;
    double func_ymin = 0, func_ymax = 0;
    QList<double> func_xTicks;

    // ---- Hooks for a user whose curves are not spectra (the time-series view); unset, they do nothing
    // The x axis's ticks for the shown range and plot width, in place of ticks every x spacing from x
    // min labelled by their numbers (times and dates on a time axis).
    std::function<QVector<fc::GivenTick>(double xMin, double xMax, double graphWidth)> xTickSource;
    // Runs at the start of every paint, before anything is drawn: a user whose curves depend on the
    // shown range (a series thinned to the pixel columns) brings the curve lists up to date here.
    std::function<void()> beforePaint;
    // Draws over the curves and under the axes, clipped to the plot area (markers, a message).
    std::function<void(QPainter&, const fc::PlotFrame&)> overlay;

    // ---- Metrics fixed at construction (resolution tier of the screen) ----
    int legendFontSize, tickFontSize, axesTitleFontSize, titleFontSize;
    double legendCharWidth, legendCharHeight;
    int p_xBufferL = 100, p_xBufferR = 25, p_yBuffer = 50;
    int xTickBuffer = 20, yTickBuffer = 5, xAxesTitleBuffer = 5, yAxesTitleBuffer = 30;
    double char12PixelWidth;
    // The width a tick label takes: its characters x char12PixelWidth, or the tick font's own advance
    // where that is wider. The estimate shrinks with the screen width while the tick font keeps its
    // point size, so below 1600 px it falls short of the drawn text.
    double tickLabelWidth(const QString& label) const;

    // ---- Operations ----
    // Fits the limits to every value of every curve (5 intervals per axis) and repaints.
    void autoscale();

    // Readers of measurement files (".rsb.txt" and ".raw.txt"); nullopt when the file cannot be used,
    // the reason being in the error log.
    static std::optional<fc::RsbColumns> parse_rsboutputFile(const QString& path);
    static std::optional<fc::RawColumns> p_parse_outputFile(const QString& path);

    // The data <-> pixel mapping under the main limits and the current widget size.
    fc::PlotFrame plotFrame() const;
    double graphWidth() const { return plotFrame().graphWidth(); }
    double graphHeight() const { return plotFrame().graphHeight(); }
    QPointF toPixel(QPointF data) const { return plotFrame().toPixel(data); }
    QPointF toData(QPointF pixel) const { return plotFrame().toData(pixel); }

    // The steps of a paint, public as the graph tool and tests use them.
    void p_drawBackground(QPainter& painter);
    void p_drawTitle(QPaintEvent* event, QPainter& painter, const QString& title);
    void p_drawAxes(QPainter& painter);
    void p_drawLegend(QPainter& painter);
    void p_drawAxesTitles(QPainter& painter);
    // Draws one curve clipped to the plot area, matches a pending click and, when selected, keeps the
    // selected point and draws its label. Results land in the selection fields.
    void p_graph_it(QPainter& painter, const QColor& color, Qt::PenStyle style, int width,
                    const fc::PlotColumn& x, const fc::PlotColumn& y, double xMax, double xMin, double yMax,
                    double yMin, bool selected);

    // Paints the whole plot (steps 2 to 12 of a paint) with the given painter; paintEvent and the
    // image save use it.
    void paintPlot(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs one drawing step; a failure is written to the error log and the paint goes on with the next
    // step. Paints follow every mouse move: a failure is logged once while it repeats from paint to
    // paint, whatever else succeeds in between, and again only after a paint without it.
    void runStep(const char* step, const std::function<void()>& body);
    void logOnce(const QString& message);
    fc::TickForm tickForm(bool xAxis) const;
    bool redrawnAsCurve(int legendIndex, const fc::PlotColumn& values) const;
    void drawPointLabel(QPainter& painter, const QColor& color);

    QFont tickFont_, labelFont_, axesTitleFont_, titleFont_, legendFont_;
    double constructionXMin_, constructionXRes_, constructionYMin_, constructionYRes_;
    QVector<QLineF> segments_; // reused between curves and paints
    QVector<QPointF> points_;
    fc::CurvePixels curvePixels_;
    // Failures logged and still failing as of the last paint, and those of the paint under way.
    QSet<QString> loggedFailures_;
    QSet<QString> failuresThisPaint_;
};
