// The time-series view's data, without widgets: the measurements of the shown days as columns, the
// quantities and the axis each belongs to, and what a paint needs from them (the lines of each run
// thinned to the pixel columns, the result markers, the point under the pointer and its text).
#pragma once

#include "logic/plotcolumn.h"
#include "logic/plotgeometry.h"
#include "logic/timeseries.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>
#include <vector>

namespace fc::series {

enum class Quantity { Ghi, Dhi, Dni, Ppfd, Ape, DiffuseFraction };
inline constexpr int kQuantities = 6;
QString quantityName(Quantity q); // "GHI", "PPFD", "APE", "Diffuse fraction"
QString quantityUnit(Quantity q); // "W/m2", "umol/m2/s", "eV", "" (a ratio)

// The y axes a view switches between. Each holds the quantities of one unit, so no two units ever
// share an axis.
enum class Axis { Irradiance, Ppfd, Ape, DiffuseFraction };
inline constexpr std::array<Axis, 4> kAxes{Axis::Irradiance, Axis::Ppfd, Axis::Ape, Axis::DiffuseFraction};
QVector<Quantity> quantitiesOn(Axis axis);
QString axisTitle(Axis axis);  // "Irradiance (W/m2)", ...
QString axisChoice(Axis axis); // the switch's text: "GHI / DHI / DNI", "PPFD", "APE", "Diffuse fraction"

// Texts kept end to end in one block: a month's quarter of a million file names are two allocations,
// made and freed at once, not one each.
class TextColumn {
public:
    void append(const QString& text);
    // Room for `texts` more texts as long as those held on average.
    void reserve(int texts);
    // Keeps the first `size` texts.
    void truncate(int size);
    QString at(int i) const;
    QString last() const { return at(size() - 1); }
    int size() const { return int(ends_.size()); }
    bool isEmpty() const { return ends_.empty(); }
    // The first entry equal to `text`; -1 when there is none.
    int indexOf(const QString& text) const;
    // The same texts in the same order.
    bool operator==(const QStringList& texts) const;

private:
    QStringView view(int i) const;
    QString chars_;
    std::vector<int> ends_; // where each text ends in chars_
};

// The measurements of the shown days, in time order, one entry per measurement in every column.
struct SeriesData {
    std::vector<qint64> times; // UTC seconds
    std::vector<Result> results;
    TextColumn files;                                    // the spectrum file's name
    QVector<QStringList> flags;                          // flag names
    std::array<std::vector<double>, kQuantities> values; // NaN where the quantity does not apply

    int size() const { return int(times.size()); }
    const std::vector<double>& column(Quantity q) const { return values[std::size_t(q)]; }
    double value(Quantity q, int i) const { return values[std::size_t(q)][std::size_t(i)]; }
    // Room for `rows` more measurements.
    void reserve(int rows);
    // Keeps the first `size` measurements.
    void truncate(int size);
    // Appends one measurement; `quantities` in Quantity order, NaN where absent.
    void append(qint64 utc, Result result, const QString& file, const QStringList& flagNames,
                const std::array<double, kQuantities>& quantities);
    // Puts the measurements in time order (several days' files are appended one after the other).
    void sortByTime();
    // Drops the measurements outside the frame, keeping the order of the rest.
    void keepWithin(const TimeFrame& frame);
};

// One drawn line: a run of one quantity, thinned. Its first point is given twice, because the canvas
// never draws a curve's first step; a run of one measurement is then a dot.
struct SeriesCurve {
    Quantity quantity;
    PlotColumn x, y;
};

struct Marker {
    int index = 0; // the measurement
    Quantity quantity = Quantity::Ghi;
    QPointF value; // hours, value
    Result result = Result::Good;
};

class SeriesModel {
public:
    SeriesModel() : SeriesModel(SeriesData(), TimeFrame(QDate(2000, 1, 1), 1, 0)) {}
    SeriesModel(SeriesData data, TimeFrame frame);

    const SeriesData& data() const { return data_; }
    const TimeFrame& frame() const { return frame_; }
    bool empty() const { return data_.times.empty(); }
    double x(int i) const { return xs_[std::size_t(i)]; }

    // The lines of the axis's quantities for a view of x0 .. x1 hours on `columns` pixel columns.
    QVector<SeriesCurve> curves(Axis axis, double x0, double x1, int columns) const;
    // The markers of the axis's quantities in that view: every measurement when they are fewer than
    // the columns, else per quantity and result the extremes of each column (decimate). In drawing
    // order: the good first and the bad last, so a bad point is never hidden under good ones.
    QVector<Marker> markers(Axis axis, double x0, double x1, int columns) const;
    // The measurement whose marker lies nearest the pixel, within `tolerance` pixels in x and in y.
    std::optional<Marker> markerAt(Axis axis, const PlotFrame& frame, QPointF pixel, double tolerance) const;

    // What the pointer shows over measurement i: its time on the frame's clock, the values it has and
    // its result and flags, one item a line.
    QString hoverText(int i) const;
    SummaryLine summary() const;
    // The data extremes of the axis's quantities (for the first fit of a view); nullopt without data.
    std::optional<std::pair<double, double>> yRange(Axis axis) const;

private:
    SeriesData data_;
    TimeFrame frame_;
    std::vector<double> xs_;
    std::array<QVector<Run>, kQuantities> runs_;
    std::array<std::array<std::vector<int>, 3>, kQuantities> byResult_; // indices with a value
};

} // namespace fc::series
