/*
 * Draws the newest measurement on a small canvas and keeps three curve labels outside it in step
 * with the curves. showNewestLatest picks between the shadow band file and the single spectrum
 * file by modification time and hands the choice to refresh, which empties the canvas, sets the
 * labels, reads the file, appends the curves and scales the axes. Labels and curves are given the
 * same colours and pen styles, so the labels serve as the key. An unreadable file ends refresh
 * with a FileError, which showNewestLatest lets through to its caller.
 */
#include "dashboard/preview.h"
#include "widgets/palette.h"

#include "base/failure.h"
#include "canvas/data_vis_popupGraph.h"
#include "canvas/plotmodel.h"
#include "instrument/datafiles.h"
#include "logic/screentiers.h"

#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// A short line in the curve's colour and style, the label's key to the curve.
QIcon lineSample(const QColor& color, Qt::PenStyle style) {
    QPixmap pixmap(28, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QPen pen(color, 2, style);
    p.setPen(pen);
    p.drawLine(2, 6, 26, 6);
    // Painting has to end before the pixmap is copied into the icon, since a pixmap should not be
    // shared while a painter is active on it.
    p.end();
    // The labels are disabled buttons: without its own disabled picture the sample would turn grey.
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}
} // namespace

LatestPreview::LatestPreview(int screenWidth, int screenHeight, double letterPixelWidth,
                             ProgramDir programDir, QWidget* parent)
    : QWidget(parent), programDir_(std::move(programDir)), letterPixelWidth_(letterPixelWidth) {
    setObjectName(QStringLiteral("latestPreview"));
    // The canvas is a child of this widget, so Qt deletes it along with the preview.
    lastmeasImg = new popupGraph(QString(), graph::kWavelengthAxisTitle,
                                 QStringLiteral("Spectral Irradiance (W/m2/nm)"), 200, 1100, 0, 2, 100, 0.2,
                                 {}, {}, {}, {}, {}, screenWidth, screenHeight, this);
    lastmeasImg->setObjectName(QStringLiteral("lastmeasImg"));
    lastmeasImg->yAxesTitleBuffer = 20;
    lastmeasImg->xAxesTitleBuffer = 5;
    lastmeasImg->p_xBufferL = kLeftMargin;
    lastmeasImg->showLegend = false;
    lastmeasImg->setFixedHeight(fc::windowTierFor(screenWidth).dashGraphHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lastmeasImg);
}

// The buttons stay owned by their creator, and null ones are skipped. The icon size equals the 28
// by 12 pixmap of lineSample, so the sample is not scaled.
void LatestPreview::setLabels(QPushButton* ghi, QPushButton* dhi, QPushButton* dni) {
    lastmeasGHIBtn = ghi;
    lastmeasDHIBtn = dhi;
    lastmeasDNIBtn = dni;
    for (QPushButton* label : {ghi, dhi, dni})
        if (label)
            label->setIconSize(QSize(28, 12));
}

// Empty text marks a curve that is not in use: text and icon are cleared and the button is hidden.
// A button without a parent is not shown, because Qt would open it as a window of its own.
void LatestPreview::setLabel(QPushButton* label, const QString& text, const QColor& color,
                             Qt::PenStyle style) {
    if (!label)
        return;
    label->setText(text.isEmpty() ? QString() : QStringLiteral("  ") + text);
    label->setIcon(text.isEmpty() ? QIcon() : lineSample(color, style));
    label->setEnabled(false);
    // An unused curve's line leaves no gap beside the canvas.
    if (text.isEmpty())
        label->hide();
    else if (label->parentWidget())
        label->show();
}

// Puts back what refresh changes on the canvas. The legend width must return to 200 here because
// refresh can widen it but not narrow it. The labels are left alone.
void LatestPreview::reset() {
    popupGraph& g = *lastmeasImg;
    graph::clearCurves(g);
    g.func_ymax = 0;
    g.func_ymin = 0;
    g.funcGraphFlag = false;
    g.legendHeight = 20;
    g.legendWidth = 200;
    g.p_xBufferL = kLeftMargin;
    graph::clearSelection(g, false);
    g.update();
}

void LatestPreview::refresh(bool lastRunWithRSB) {
    // Clearing comes before reading, so a file that fails to parse leaves an empty canvas, not the
    // previous measurement's curves.
    reset();
    popupGraph& g = *lastmeasImg;
    auto add = [&](const PlotColumn& x, const PlotColumn& y, const QString& legend, const QColor& color,
                   Qt::PenStyle style) { graph::appendCurve(g, x, y, legend, color, style); };
    const QColor blue(QStringLiteral(FC_GHI));
    const QColor green(QStringLiteral(FC_DHI));
    const QColor pink(QStringLiteral(FC_DNI));
    if (lastRunWithRSB) {
        setLabel(lastmeasGHIBtn, QStringLiteral("GHI"), blue, Qt::SolidLine);
        setLabel(lastmeasDHIBtn, QStringLiteral("DHI"), green, Qt::DashLine);
        setLabel(lastmeasDNIBtn, QStringLiteral("DNI"), pink, Qt::DashLine);
        const QString path = programDir_.path(datafiles::kLatestBand);
        const auto columns = popupGraph::parse_rsboutputFile(path);
        if (!columns)
            throw FileError(QStringLiteral("the latest shadow band file %1 could not be read").arg(path));
        add(columns->wavelength, columns->ghi, QStringLiteral("lastDateLast GHI"), blue, Qt::SolidLine);
        add(columns->wavelength, columns->dhi, QStringLiteral("lastDateLast DHI"), green, Qt::DashLine);
        add(columns->wavelength, columns->dni, QStringLiteral("lastDateLast DNI"), pink, Qt::DashLine);
        // 20 for each of the three curves plus 20 of padding gives 80; the single spectrum below
        // gets 40.
        g.legendHeight = 20 * 3 + 20;
    } else {
        setLabel(lastmeasGHIBtn, QStringLiteral("Irradiance"), blue, Qt::SolidLine);
        setLabel(lastmeasDHIBtn, QString(), {}, Qt::SolidLine);
        setLabel(lastmeasDNIBtn, QString(), {}, Qt::SolidLine);
        const QString path = programDir_.path(datafiles::kLatestRaw);
        const auto columns = popupGraph::p_parse_outputFile(path);
        if (!columns)
            throw FileError(QStringLiteral("the latest spectrum file %1 could not be read").arg(path));
        add(columns->wavelength, columns->irradiance, QStringLiteral("Last Measurement -   Irradiance"), blue,
            Qt::SolidLine);
        g.legendHeight = 20 * 1 + 20;
    }
    // Both branches have appended a curve by now, so last() has an entry to return. With letters 7
    // wide, the 31 characters of the single spectrum's legend need 40 + 217 = 257 and replace the
    // default 200, while a 16-character band legend needs 152 and leaves it.
    const double width = 40 + letterPixelWidth_ * g.p_legendArray.last().size();
    if (width > g.legendWidth)
        g.legendWidth = width;
    // The scale must be settled first, as the tick labels measured next depend on the axis range.
    g.autoscale();
    fitTickLabelMargin();
}

// Returns true when the band file was drawn, false for the single spectrum, and nullopt with the
// canvas untouched when neither file exists.
std::optional<bool> LatestPreview::showNewestLatest() {
    const QFileInfo band(programDir_.path(datafiles::kLatestBand));
    const QFileInfo single(programDir_.path(datafiles::kLatestRaw));
    if (!band.isFile() && !single.isFile())
        return std::nullopt;
    // With both files present the band file must be strictly newer; equal times select the single
    // spectrum.
    const bool showBand = band.isFile() && (!single.isFile() || band.lastModified() > single.lastModified());
    refresh(showBand);
    return showBand;
}

void LatestPreview::fitTickLabelMargin() {
    // The canvas ends each y tick label at the plot's left edge. Spectra in W/m2/um reach thousands
    // ("1462.41"): the preview's narrow margin would push such labels off the canvas and over the y axis
    // title, so it widens as far as they need.
    popupGraph& g = *lastmeasImg;
    // Starts again from the narrow margin, so widening for an earlier spectrum does not carry
    // over, even when no ticks can be laid out.
    g.p_xBufferL = kLeftMargin;
    const auto ticks = layoutYTicks(g.plotFrame(), g.p_yResolution, TickForm::Decimal);
    if (!ticks)
        return;
    double widest = 0;
    for (const Tick& t : ticks->ticks)
        widest = std::max(widest, g.tickLabelWidth(t.label));
    const double labelsStart = g.yAxesTitleBuffer + kTitleToLabels;
    // Rounding up keeps a fraction of a pixel from cutting the widest label: a sum of 62.3 becomes
    // 63. The margin never falls below kLeftMargin.
    g.p_xBufferL = std::max(kLeftMargin, int(std::ceil(labelsStart + g.yTickBuffer + widest)));
    g.update();
}

} // namespace fc
