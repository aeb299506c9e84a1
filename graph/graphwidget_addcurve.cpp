// Curves from measurement files: what the add-curve dialog chose, and the latest measurement at once.
#include "graph/data_vis_graph_widget.h"

#include "base/failure.h"
#include "graph/addcurvedialog.h"
#include "graph/graphui.h"
#include "instrument/datafiles.h"
#include "logic/datasources.h"

#include <QFile>
#include <QLineEdit>

namespace {
using fc::graph::guarded;

// The first two lines of a measurement file: its date and its time.
std::pair<QString, QString> headLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fc::FileError(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const QString first = QString::fromLatin1(file.readLine()).trimmed();
    // A file whose first line is also its last is already at its end here, so an empty or one-line
    // file throws instead of yielding an empty time.
    if (file.atEnd())
        throw fc::IndexError(QStringLiteral("%1 holds fewer than two lines").arg(path));
    const QString second = QString::fromLatin1(file.readLine()).trimmed();
    return {first, second};
}

// The date-time text of a latest file; unlike a file from the dialog, a latest file must have a date.
QString latestDateTime(const QString& path) {
    const auto [first, second] = headLines(path);
    const auto dateTime = fc::graph::dateTimeText(first, second);
    // The exception ends in the log of the guarded block in addMeasurementCurves, before that file
    // has added a curve.
    if (!dateTime)
        throw fc::ValueError(QStringLiteral("%1 has no valid date in its first line").arg(path));
    return *dateTime;
}

} // namespace

// The dialog receives its icons, colours and pen styles through looks and reaches back into the
// tool through two callbacks and three signals. As a child of this widget it lives on after
// closing, so one dialog can be run again and again.
AddCurveDialog* graphWidget::buildNewCurveDialog() {
    AddCurveDialog::Looks looks;
    looks.programDir = programDir;
    looks.desktopWidth = desktopWidth;
    looks.rowButtonIcon = tier.rowButtonIcon;
    looks.palette = colorArray;
    looks.colorIcons = colorIconArray;
    looks.styles = styleArray;
    looks.styleIcons = styleIconArray;
    auto* dialog = new AddCurveDialog(std::move(looks), this);
    // Read when the dialog asks, so curves added or recoloured after the dialog was built count
    // too.
    dialog->coloursInUse = [this] { return pGraph->p_legendColor; };
    dialog->askForFile = [this] {
        return openFileDialog(this, QStringLiteral("Choose Data File"),
                              programDir.path(QStringLiteral("Data")),
                              QStringLiteral("TXT Files (*.txt);;All Files (*)"));
    };
    // The dialog passes the pressed button along as an argument, because sender() in this handler
    // would be the dialog and aimPopup needs the button itself.
    connect(dialog, &AddCurveDialog::colourButtonPressed, this,
            [this](QObject* button) { colorPopupFor(button); });
    connect(dialog, &AddCurveDialog::styleButtonPressed, this,
            [this](QObject* button) { stylePopupFor(button); });
    connect(dialog, &AddCurveDialog::curvesChosen, this, &graphWidget::addCurveBtnClicked);
    return dialog;
}

void graphWidget::createNewLineBtn_Clicked() {
    guarded([&] {
        // When restart reports failure the exception skips run, so the dialog does not open and
        // the reason goes to the log.
        if (!newCurveDialog->restart())
            throw fc::FileError(
                QStringLiteral("cannot list %1").arg(programDir.path(fc::datafiles::kSpectrumFolder)));
        newCurveDialog->run(QSize(desktopWidth, desktopHeight));
    });
}

void graphWidget::closeNewLineWindow() {
    newCurveDialog->closeNewLineWindow();
}

// The dialog is closed first, yet its choices are still read from it afterwards; closing must
// therefore leave its fields as they are.
void graphWidget::addCurveBtnClicked() {
    closeNewLineWindow();
    const AddCurveDialog& d = *newCurveDialog;
    if (d.dataFilePath == QLatin1String("N/A"))
        return;
    guarded([&] {
        const QString path = d.dataFilePath;
        const fc::graph::FileKind kind = fc::graph::fileKind(path);
        // The index v is shared by the tick marks, labels, colours and styles, so these lists must
        // stay parallel. Each ticked variable becomes one curve; a return or an exception ends the
        // whole loop but keeps the curves already registered.
        for (int v = 0; v < d.variablesSelected.size(); ++v) {
            if (!d.variablesSelected.at(v))
                continue;
            const auto [first, second] = headLines(path);
            // A date that cannot be read does not stop the curve; its row shows the text for an
            // unknown date instead.
            const QString dateTime =
                fc::graph::dateTimeText(first, second).value_or(fc::graph::dateUnknownText());
            fc::PlotColumn x, y;
            if (kind == fc::graph::FileKind::ShadowBand) {
                const auto columns = popupGraph::parse_rsboutputFile(path);
                if (!columns)
                    return; // the reader has logged why
                // The order here must match the order of the dialog's variables for a shadow band
                // file, as v picks the column: v = 2 draws dhi and v = 4 draws dni. The selection
                // may not be longer than these five entries.
                const fc::PlotColumn* values[] = {&columns->ghi, &columns->dhiMinus, &columns->dhi,
                                                  &columns->dhiPlus, &columns->dni};
                x = columns->wavelength;
                y = *values[v];
            } else if (kind == fc::graph::FileKind::SingleSpectrum) {
                const auto columns = popupGraph::p_parse_outputFile(path);
                if (!columns)
                    return;
                x = columns->wavelength;
                y = columns->irradiance;
            } else {
                return;
            }
            registerFileCurve(x, y, d.variableLabelList.at(v), dateTime, d.variableListSelectedColor.at(v),
                              d.variableListSelectedStyle.at(v), true);
            // The view is fitted when the canvas holds exactly one curve, which is the case after
            // adding to an empty canvas. Later curves leave the view alone, so a zoom set by the
            // user survives.
            if (pGraph->p_graphx.size() == 1)
                autoscale();
        }
    });
}

// Band curves get a prefix and read "Latest GHI", for instance, while the raw spectrum is named
// plain "Irradiance".
void graphWidget::addLastMeasurementCurves(bool lastRunWithRSB) {
    if (lastRunWithRSB)
        addMeasurementCurves(programDir.path(fc::datafiles::kLatestBand), QStringLiteral("Latest"));
    else
        addMeasurementCurves(programDir.path(fc::datafiles::kLatestRaw), QString());
}

void graphWidget::addMeasurementCurves(const QString& path, const QString& legendPrefix) {
    guarded([&] {
        // The axis titles are set before the file is read, so they change even when reading it
        // then fails.
        yAxesLabelInput->setText(QStringLiteral("Spectral Irradiance (W/m2/um)"));
        xAxesLabelInput->setText(QStringLiteral("Wavelength (nm)"));
        // Show a title that is longer than its field from its start, not its end.
        yAxesLabelInput->setCursorPosition(0);
        xAxesLabelInput->setCursorPosition(0);
        const auto legend = [&](const QString& name) {
            return legendPrefix.isEmpty() ? name : legendPrefix + QLatin1Char(' ') + name;
        };
        // The layout is chosen by the end of the name in any letter case; any other name is read
        // as a single spectrum.
        if (path.endsWith(QStringLiteral(".rsb.txt"), Qt::CaseInsensitive)) {
            const QString dateTime = latestDateTime(path);
            const auto columns = popupGraph::parse_rsboutputFile(path);
            if (!columns)
                return;
            // These three curves take the first three colours, so colorArray needs at least three
            // entries. The last argument replaces the canvas's own character width when the
            // legend's width is estimated.
            registerFileCurve(columns->wavelength, columns->ghi, legend(QStringLiteral("GHI")), dateTime,
                              colorArray.at(0), Qt::SolidLine, false, legendCharWidth);
            registerFileCurve(columns->wavelength, columns->dhi, legend(QStringLiteral("DHI")), dateTime,
                              colorArray.at(1), Qt::DashLine, false, legendCharWidth);
            registerFileCurve(columns->wavelength, columns->dni, legend(QStringLiteral("DNI")), dateTime,
                              colorArray.at(2), Qt::DashLine, false, legendCharWidth);
        } else {
            const QString dateTime = latestDateTime(path);
            const auto columns = popupGraph::p_parse_outputFile(path);
            if (!columns)
                return;
            registerFileCurve(columns->wavelength, columns->irradiance, legend(QStringLiteral("Irradiance")),
                              dateTime, colorArray.at(0), Qt::SolidLine, false);
        }
        // Fitted once, after all curves are in, whatever the canvas held before. A failed read
        // returns or throws earlier and leaves the view unchanged.
        autoscale();
    });
}
