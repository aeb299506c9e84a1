// The day at a glance: the measurements of a day (or of up to 31 days) over time on the program's own
// canvas, one point per measurement coloured by its result, lines within a run, the day's summary line
// above, and a click on a point handing that measurement's file to the spectrum view.
//
// The view reads nothing itself: it asks its loader for the measurements of the shown days (the
// window gives it one over the daily summary files) and is told of new measurements as they are
// written, so today's view follows them.
#pragma once

#include "base/directories.h"
#include "canvas/data_vis_popupGraph.h"
#include "graph/canvasview.h"
#include "logic/seriesmodel.h"

#include <QByteArray>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace fc {

namespace graph {
class PointerInteraction;
}

class DayView : public QWidget {
    Q_OBJECT
public:
    // The measurements of the frame's days (any order; those outside the frame are left out).
    using Loader = std::function<series::SeriesData(const series::TimeFrame&)>;
    // Today's date and the local clock's offset, read when the view needs them.
    using Today = std::function<QDate(int offsetSeconds)>;

    // Asks for the name to save under: (parent, caption, suggested path, filter); empty when cancelled.
    using SaveDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    // The shown measurements from `fromUtc` to `toUtc` (both included) as a summary table.
    using RowsCsv = std::function<QByteArray(const series::TimeFrame&, qint64 fromUtc, qint64 toUtc)>;

    // `programDir` holds the tool bar's pictures and the "graphs" folder pictures are saved in.
    DayView(int screenWidth, int screenHeight, Loader loader, Today today, int localOffsetSeconds,
            ProgramDir programDir = ProgramDir(), QWidget* parent = nullptr);

    popupGraph* canvas = nullptr;
    QPushButton* prevDayBtn = nullptr;
    QPushButton* nextDayBtn = nullptr;
    QPushButton* todayBtn = nullptr;
    QDateEdit* fromDateEdit = nullptr;
    QDateEdit* toDateEdit = nullptr;
    QComboBox* axisCB = nullptr;
    QLabel* summaryLbl = nullptr;
    QLabel* legendLbl = nullptr;
    // The canvas's tool bar, as the graph tool has it.
    QPushButton* zoomInBtn = nullptr;
    QPushButton* zoomOutBtn = nullptr;
    QPushButton* panBtn = nullptr;
    QPushButton* autoscaleBtn = nullptr;
    QPushButton* lassoBtn = nullptr;
    QPushButton* undoBtn = nullptr;
    QPushButton* saveBtn = nullptr;
    QPushButton* exportBtn = nullptr;
    graph::PointerInteraction* pointer = nullptr;
    SaveDialog saveFileDialog;
    RowsCsv rowsCsv; // what "Export data…" writes; without one it writes nothing

    // The colour of a result's marker.
    static QColor resultColor(series::Result result);
    // The colour of a quantity's line (the preview's GHI, DHI and DNI colours).
    static QColor quantityColor(series::Quantity quantity);

    const series::SeriesModel& model() const { return model_; }
    series::Axis axis() const { return axis_; }

    // Shows these days (reloaded) and fits the view to them.
    void showFrame(const series::TimeFrame& frame);
    // The clock of the axis, the summary and the pointer texts: UTC or local time.
    void setLocalClock(bool local);
    void setAxis(series::Axis axis);
    // A measurement was written at this moment: the view reloads when it shows that moment, keeping
    // the user's zoom.
    void measurementWritten(qint64 utcSeconds);

    // The whole frame on the canvas again (Autoscale).
    void autoscale();
    void zoomOut();
    // Back to the view before the last change of the view.
    void undo();
    // Asks for a file name and saves the plot there: PNG, SVG or PDF by its extension.
    void savePicture();
    // Asks for a file name and writes the measurements within the shown time window there as a CSV
    // table in the daily summary's format.
    void exportRows();

    // The pointer text over a pixel of the canvas; empty when no point lies within reach.
    QString hoverTextAt(QPoint pixel) const;
    // The measurement under a pixel of the canvas (its index), when one lies within reach.
    std::optional<int> measurementAt(QPoint pixel) const;

    // Marker size in pixels and how far from a marker the pointer still reaches it.
    static constexpr int kMarkerSize = 7;
    static constexpr double kReach = 6.0;

Q_SIGNALS:
    // A point was clicked: the measurement's spectrum file name.
    void measurementChosen(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout(int screenWidth);
    QWidget* buildToolBar();
    void takeUndoSnapshot();
    QString fileStem() const;
    void reload(bool keepView);
    void fitView();
    void refreshCurves();
    void drawMarkers(QPainter& painter, const PlotFrame& frame);
    void syncInputs();

    ProgramDir programDir_;
    Loader loader_;
    Today today_;
    int localOffset_;
    bool local_ = false;
    series::Axis axis_ = series::Axis::Irradiance;
    series::SeriesModel model_;
    // What the canvas's curve lists and the markers were made for, so a paint that changes nothing
    // (a tool tip, a lasso being drawn) remakes nothing.
    struct Made {
        double xMin = 0, xMax = 0;
        int columns = 0;
        int generation = -1;
        bool operator==(const Made&) const = default;
    };
    Made made_;
    QVector<series::Marker> markers_; // made with the curves, for the same view

    int generation_ = 0;
    bool syncing_ = false;
    QPoint pressAt_;
    bool pressChooses_ = false; // the press was a plain click's, not a zoom, lasso or pan
    std::optional<graph::ViewSnapshot> undo_;
};

} // namespace fc
