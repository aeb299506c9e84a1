/*
 * Shows the measurements of one or more days as curves and coloured result squares on a time axis,
 * with date fields, a choice of axis and view controls. Changes of day or clock go through
 * showFrame and reload, which asks the loader for data and puts it into model_; a change of axis
 * reuses that model. View changes set the canvas's limits and ask for a repaint, before which
 * refreshCurves makes the curves and markers_ that drawMarkers then completes. generation_ tells
 * refreshCurves that the model or the axis has changed.
 */
#include "graph/dayview.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "canvas/plotexport.h"
#include "canvas/plotmodel.h"
#include "graph/graphui.h"
#include "graph/pointerinteraction.h"
#include "logic/screentiers.h"
#include "widgets/palette.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace fc {

namespace {

// Ticks of the time axis keep this much room for their labels ("16 Dec", "12:30").
constexpr double kTickRoom = 70.0;
// A press and release this close together is a click on a point, not a drag.
constexpr int kClickSlack = 3;

const QString kNoMeasurement = QStringLiteral("No measurement");

} // namespace

QColor DayView::resultColor(series::Result result) {
    switch (result) {
    case series::Result::Good:
        return QColor(QStringLiteral(FC_RESULT_GOOD));
    case series::Result::Suspect:
        return QColor(QStringLiteral(FC_RESULT_SUSPECT));
    case series::Result::Bad:
        return QColor(QStringLiteral(FC_RESULT_BAD));
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new result has no colour.
    return Qt::black;
}

// Four quantities share one colour, so two of them on the same axis could not be told apart by
// their curves or legend entries.
QColor DayView::quantityColor(series::Quantity quantity) {
    switch (quantity) {
    case series::Quantity::Ghi:
    case series::Quantity::Ppfd:
    case series::Quantity::Ape:
    case series::Quantity::DiffuseFraction:
        return QColor(QStringLiteral(FC_GHI));
    case series::Quantity::Dhi:
        return QColor(QStringLiteral(FC_DHI));
    case series::Quantity::Dni:
        return QColor(QStringLiteral(FC_DNI));
    }
    return Qt::black;
}

// The initialiser of model_ calls today_, so today_ must be declared before model_ in the class:
// members are initialised in declaration order, whatever the order written here. It has to be the
// member, because the parameter has been moved from.
DayView::DayView(int screenWidth, int screenHeight, Loader loader, Today today, int localOffsetSeconds,
                 ProgramDir programDir, QWidget* parent)
    : QWidget(parent), programDir_(std::move(programDir)), loader_(std::move(loader)),
      today_(std::move(today)), localOffset_(localOffsetSeconds),
      model_(series::SeriesData(), series::TimeFrame(today_(0), 1, 0)) {
    // The limits given here last only until showFrame, at the end of the constructor, sets those
    // of the first day through fitView.
    canvas = new popupGraph(QString(), QStringLiteral("Time (UTC)"), series::axisTitle(axis_), 0, 24, 0, 1, 4,
                            0.2, {}, {}, {}, {}, {}, screenWidth, screenHeight, this);
    canvas->setObjectName(QStringLiteral("dayViewCanvas"));
    canvas->titlesManualFlag = true;
    // The frame is read from model_ at each call, so the ticks follow a change of days or clock
    // without being set up again.
    canvas->xTickSource = [this](double xMin, double xMax, double graphWidth) {
        QVector<GivenTick> ticks;
        for (const series::TimeTick& t : series::timeTicks(model_.frame(), xMin, xMax, graphWidth, kTickRoom))
            ticks.append({t.x, t.label});
        return ticks;
    };
    // Since the curves are brought up to date here, code that changes the limits needs only
    // canvas->update().
    canvas->beforePaint = [this] { refreshCurves(); };
    canvas->overlay = [this](QPainter& painter, const PlotFrame& frame) { drawMarkers(painter, frame); };
    // Zoom, lasso and pan are the graph tool's own. The view's filter goes on after it, so it sees a
    // press first and knows whether the press was a zoom or a click on a point.
    pointer = new graph::PointerInteraction(canvas, this);
    connect(pointer, &graph::PointerInteraction::viewAboutToChange, this, &DayView::takeUndoSnapshot);
    // Key events go to the widget with the focus, so the canvas must have it before the pointer's
    // event filter can see the arrow keys.
    connect(pointer, &graph::PointerInteraction::wantsKeyFocus, this,
            [this] { canvas->setFocus(Qt::MouseFocusReason); });
    canvas->installEventFilter(this);
    saveFileDialog = [](QWidget* p, const QString& caption, const QString& path, const QString& filter) {
        return QFileDialog::getSaveFileName(p, caption, path, filter);
    };
    buildLayout(screenWidth);
    // Must come last: showFrame writes to the canvas, the undo button, the date fields and the
    // labels, which have to exist by now.
    showFrame(series::TimeFrame(today_(0), 1, 0));
}

// Needs canvas and pointer to exist already, since it places the one and buildToolBar connects to
// the other.
void DayView::buildLayout(int screenWidth) {
    const int gap = fc::screenTierFor(screenWidth) == fc::ScreenTier::Wide ? 15 : 10;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(gap);
    prevDayBtn = new QPushButton(QStringLiteral("\u25C0"), this);
    prevDayBtn->setToolTip(QStringLiteral("Previous day"));
    nextDayBtn = new QPushButton(QStringLiteral("\u25B6"), this);
    nextDayBtn->setToolTip(QStringLiteral("Next day"));
    todayBtn = new QPushButton(QStringLiteral("Today"), this);
    for (QPushButton* b : {prevDayBtn, nextDayBtn, todayBtn}) {
        b->setObjectName(QStringLiteral("dayViewButton"));
        b->setCursor(Qt::PointingHandCursor);
    }
    auto dateEdit = [this](const QString& tip) {
        auto* e = new QDateEdit(this);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setToolTip(tip);
        return e;
    };
    fromDateEdit = dateEdit(QStringLiteral("First day shown"));
    toDateEdit = dateEdit(QStringLiteral("Last day shown (up to %1 days)").arg(series::kMaxDays));
    axisCB = new QComboBox(this);
    for (series::Axis a : series::kAxes)
        axisCB->addItem(series::axisChoice(a));
    bar->addWidget(prevDayBtn);
    bar->addWidget(fromDateEdit);
    bar->addWidget(new QLabel(QStringLiteral("to"), this));
    bar->addWidget(toDateEdit);
    bar->addWidget(nextDayBtn);
    bar->addWidget(todayBtn);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("Show:"), this));
    bar->addWidget(axisCB);
    column->addLayout(bar);

    auto* lines = new QHBoxLayout;
    summaryLbl = new QLabel(this);
    summaryLbl->setObjectName(QStringLiteral("daySummaryLbl"));
    summaryLbl->setStyleSheet(QStringLiteral("color: " FC_BLUE "; font-weight: 500;"));
    // A range's line names dates and grows long: it wraps rather than widen the page past the screen.
    summaryLbl->setWordWrap(true);
    legendLbl = new QLabel(this);
    legendLbl->setTextFormat(Qt::RichText);
    lines->addWidget(summaryLbl, 1);
    lines->addWidget(legendLbl);
    column->addLayout(lines);
    column->addWidget(canvas, 1);
    column->addWidget(buildToolBar());

    connect(prevDayBtn, &QPushButton::clicked, this, [this] { showFrame(model_.frame().shifted(-1)); });
    connect(nextDayBtn, &QPushButton::clicked, this, [this] { showFrame(model_.frame().shifted(1)); });
    // The date depends on the clock: at 23:30 UTC a clock one hour ahead is already on the next
    // day. The offset in use therefore goes to today_ as well as into the new frame.
    connect(todayBtn, &QPushButton::clicked, this, [this] {
        showFrame(
            series::TimeFrame(today_(model_.frame().offsetSeconds()), 1, model_.frame().offsetSeconds()));
    });
    connect(fromDateEdit, &QDateEdit::dateChanged, this, [this](const QDate& from) {
        // syncInputs is writing the field, not the user; going on would start another showFrame
        // inside the one under way.
        if (syncing_)
            return;
        // A new first day keeps the number of days shown.
        showFrame(series::TimeFrame(from, model_.frame().days(), model_.frame().offsetSeconds()));
    });
    connect(toDateEdit, &QDateEdit::dateChanged, this, [this](const QDate& to) {
        if (syncing_)
            return;
        // A new last day keeps the first one unless the range would pass it or grow beyond a month.
        const series::TimeFrame& f = model_.frame();
        // With days 1 to 10 shown, choosing day 5 as the last gives days 1 to 5. Choosing a day
        // before day 1 makes that day both first and last.
        QDate first = std::min(f.first(), to);
        // daysTo counts steps, not days: from day 1 to day 7 it gives 6 for seven days shown.
        // Reaching kMaxDays thus means one day too many, and stepping back kMaxDays - 1 days from
        // the last leaves exactly kMaxDays, both ends included.
        if (first.daysTo(to) >= series::kMaxDays)
            first = to.addDays(1 - series::kMaxDays);
        showFrame(series::TimeFrame::between(first, to, f.offsetSeconds()));
    });
    // Connected after the choices were added, because the first item added to an empty box changes
    // its current index and would call setAxis during construction.
    connect(axisCB, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // The items were added in the order of kAxes, so a position in the box is a position in
        // that array. The clamp turns the -1 of a box without a selection into the first axis.
        setAxis(series::kAxes[std::size_t(std::clamp(i, 0, int(series::kAxes.size()) - 1))]);
    });
}

QWidget* DayView::buildToolBar() {
    auto* toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("dayViewToolBar"));
    toolBar->setAttribute(Qt::WA_StyledBackground, true);
    toolBar->setStyleSheet(
        QStringLiteral("#dayViewToolBar { border-top: 2px solid " FC_BLUE "; background: white; }"));
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(25, 8, 25, 8);
    row->setSpacing(10);
    auto* hint = new QLabel(QStringLiteral("Click a point to open its spectra."), toolBar);
    hint->setStyleSheet(QStringLiteral("color: " FC_GREY ";"));
    row->addWidget(hint);
    row->addStretch(1);
    const auto button = [&](const QString& name, const QString& picture) {
        return graph::toolBarButton(name, QIcon(programDir_.path(QStringLiteral("Images/") + picture)),
                                    toolBar);
    };
    zoomInBtn = button(QStringLiteral("Zoom In"), QStringLiteral("ZoomInBtn.png"));
    zoomOutBtn = button(QStringLiteral("Zoom Out"), QStringLiteral("ZoomOutBtn.png"));
    panBtn = button(QStringLiteral("Drag"), QStringLiteral("PanBtn.png"));
    panBtn->setCheckable(true);
    autoscaleBtn = button(QStringLiteral("Autoscale"), QStringLiteral("AutoscaleBtn.png"));
    lassoBtn = button(QStringLiteral("Lasso"), QStringLiteral("LassoBtn.png"));
    undoBtn = button(QStringLiteral("Undo"), QStringLiteral("undoBtn.png"));
    // There is nothing to undo yet; takeUndoSnapshot enables the button and undo and showFrame
    // disable it, so that it matches whether undo_ holds a view.
    undoBtn->setEnabled(false);
    saveBtn = button(QStringLiteral("Save"), QStringLiteral("SaveBtn.png"));
    exportBtn = button(QStringLiteral("Export data…"), QStringLiteral("ExportDataBtn.png"));
    row->addWidget(zoomInBtn);
    row->addWidget(zoomOutBtn);
    row->addWidget(panBtn);
    row->addWidget(graph::toolBarDivider(toolBar));
    row->addWidget(autoscaleBtn);
    row->addWidget(lassoBtn);
    row->addWidget(graph::toolBarDivider(toolBar));
    row->addWidget(undoBtn);
    row->addWidget(saveBtn);
    row->addWidget(exportBtn);

    connect(zoomInBtn, &QPushButton::clicked, this, [this] { pointer->setMode(graph::PointerMode::ZoomIn); });
    connect(lassoBtn, &QPushButton::clicked, this, [this] { pointer->setMode(graph::PointerMode::Lasso); });
    connect(panBtn, &QPushButton::toggled, this, [this](bool on) {
        // Releasing the button goes back to Select, the one mode in which eventFilter lets a press
        // choose a measurement.
        pointer->setMode(on ? graph::PointerMode::Pan : graph::PointerMode::Select);
        panBtn->setIcon(
            QIcon(programDir_.path(QStringLiteral("Images/") + (on ? QStringLiteral("panBtnInverse.png")
                                                                   : QStringLiteral("PanBtn.png")))));
    });
    connect(pointer, &graph::PointerInteraction::modeChanged, this, [this](graph::PointerMode mode) {
        if (panBtn->isChecked() != (mode == graph::PointerMode::Pan))
            panBtn->setChecked(mode == graph::PointerMode::Pan);
    });
    connect(zoomOutBtn, &QPushButton::clicked, this, &DayView::zoomOut);
    connect(autoscaleBtn, &QPushButton::clicked, this, &DayView::autoscale);
    connect(undoBtn, &QPushButton::clicked, this, &DayView::undo);
    connect(saveBtn, &QPushButton::clicked, this, &DayView::savePicture);
    connect(exportBtn, &QPushButton::clicked, this, &DayView::exportRows);
    return toolBar;
}

// Must run before the limits change, as it stores what the canvas has now. There is one level: a
// second call replaces the view kept by the first.
void DayView::takeUndoSnapshot() {
    undo_ = graph::takeSnapshot(*canvas);
    undoBtn->setEnabled(true);
}

void DayView::undo() {
    if (!undo_)
        return;
    graph::restoreSnapshot(*canvas, *undo_);
    // The snapshot is used up and the view being left is not kept, so there is no redo and a
    // second undo does nothing.
    undo_.reset();
    undoBtn->setEnabled(false);
    canvas->update();
}

void DayView::zoomOut() {
    takeUndoSnapshot();
    graph::setViewLimits(*canvas, view::zoomedOut(graph::viewLimits(*canvas)));
    canvas->update();
}

// The snapshot is taken here and not in fitView, because reload and setAxis also call fitView and
// those calls are no view change for the user to undo.
void DayView::autoscale() {
    takeUndoSnapshot();
    fitView();
}

// One day gives "day-" and its date as yyyyMMdd, several give "days-" with the first and last
// dates. The dates are those of the frame, even when the view is zoomed in on a part of it.
QString DayView::fileStem() const {
    const series::TimeFrame& f = model_.frame();
    const QString first = f.first().toString(QStringLiteral("yyyyMMdd"));
    return f.days() == 1
               ? QStringLiteral("day-") + first
               : QStringLiteral("days-%1-%2").arg(first, f.last().toString(QStringLiteral("yyyyMMdd")));
}

void DayView::exportRows() {
    graph::guarded([&] {
        // Without a source of rows there is nothing to write, so the user is not asked for a file
        // name.
        if (!rowsCsv)
            return;
        const QString name = saveFileDialog
                                 ? saveFileDialog(this, QStringLiteral("Export data"),
                                                  programDir_.root() + QStringLiteral("/graphs/") +
                                                      fileStem() + QStringLiteral(".csv"),
                                                  QStringLiteral("CSV Files (*.csv);;All Files (*)"))
                                 : QString();
        if (name.isEmpty())
            return;
        // The shown window, within the shown days.
        const series::TimeFrame& f = model_.frame();
        // Panning or zooming out can take the view past the days shown, so each end is cut back to
        // the frame. The - 1 keeps the second at endUtc() itself out of the range.
        const qint64 from = std::max(f.startUtc(), f.utcAt(canvas->p_xMin));
        const qint64 to = std::min(f.endUtc() - 1, f.utcAt(canvas->p_xMax));
        QSaveFile file(name);
        // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed
        // open or write leaves an existing file of that name as it was. The tests stop at the
        // first step that fails, and errorString then tells of that step.
        if (!file.open(QIODevice::WriteOnly) || file.write(rowsCsv(f, from, to)) < 0 || !file.commit())
            throw FileError(QStringLiteral("the measurements could not be written to '%1': %2")
                                .arg(name, file.errorString()));
    });
}

void DayView::savePicture() {
    graph::guarded([&] {
        // Built up as "PNG Files (*.png);;SVG Files (*.svg);;PDF Files (*.pdf);;All Files (*)",
        // with ";;" between the entries as Qt's file dialog expects.
        QString filter;
        for (const char* kind : {"png", "svg", "pdf"})
            filter += QStringLiteral("%1 Files (*.%2);;")
                          .arg(QString::fromLatin1(kind).toUpper(), QLatin1String(kind));
        filter += QStringLiteral("All Files (*)");
        const QString stem = fileStem();
        const QString name = saveFileDialog ? saveFileDialog(this, QStringLiteral("Save As"),
                                                             programDir_.root() + QStringLiteral("/graphs/") +
                                                                 stem + QStringLiteral(".png"),
                                                             filter)
                                            : QString();
        // An empty name means that no file was chosen, which is no error. A failed save is logged
        // as a warning, while exportRows throws.
        if (!name.isEmpty() && !savePlot(*canvas, name))
            ErrorLog::warning(QStringLiteral("the graph could not be saved as '%1'").arg(name));
    });
}

void DayView::syncInputs() {
    // setDate emits dateChanged before it returns, so the flag has to be set around both calls.
    // Otherwise the first would ask for a range made of the new first day and the old number of
    // days.
    syncing_ = true;
    fromDateEdit->setDate(model_.frame().first());
    toDateEdit->setDate(model_.frame().last());
    syncing_ = false;
    // The legend depends on the axis: first a line for each quantity drawn on it, then the three
    // result colours of the squares.
    QStringList legend;
    for (series::Quantity q : series::quantitiesOn(axis_))
        legend << QStringLiteral("<span style='color:%1'>&#9472;&#9472; %2</span>")
                      .arg(quantityColor(q).name(), series::quantityName(q));
    for (auto [r, name] :
         {std::pair{series::Result::Good, "good"}, std::pair{series::Result::Suspect, "suspect"},
          std::pair{series::Result::Bad, "bad"}})
        legend << QStringLiteral("<span style='color:%1'>&#9632;</span> %2")
                      .arg(resultColor(r).name(), QLatin1String(name));
    legendLbl->setText(legend.join(QStringLiteral("&nbsp;&nbsp;")));
}

void DayView::showFrame(const series::TimeFrame& frame) {
    // Other days: the view before is no view of these.
    undo_.reset();
    undoBtn->setEnabled(false);
    // reload takes its frame from model_, so an empty model carries the new frame to it. The old
    // data goes at the same time and cannot be shown under the new days.
    model_ = series::SeriesModel(series::SeriesData(), frame);
    reload(false);
}

void DayView::setLocalClock(bool local) {
    if (local == local_)
        return;
    local_ = local;
    canvas->xAxesTitle = local ? QStringLiteral("Time (local)") : QStringLiteral("Time (UTC)");
    // showFrame also drops the undo snapshot. That matters here because a snapshot holds the axis
    // titles, and an undo would otherwise bring back the title of the other clock.
    showFrame(model_.frame().onClock(local ? localOffset_ : 0));
}

void DayView::setAxis(series::Axis axis) {
    if (axis == axis_)
        return;
    // Has to be set before the box is changed below: that change calls setAxis again, and the call
    // returns at once because the axis is already the new one.
    axis_ = axis;
    axisCB->setCurrentIndex(
        int(std::find(series::kAxes.begin(), series::kAxes.end(), axis) - series::kAxes.begin()));
    canvas->yAxesTitle = series::axisTitle(axis);
    // The key in refreshCurves holds no axis and no y limits, so without this step the curves of
    // the previous axis would stay on the canvas.
    ++generation_;
    syncInputs();
    fitView();
}

void DayView::measurementWritten(qint64 utcSeconds) {
    // A measurement outside the days shown changes nothing here. One inside is loaded with the
    // view kept, so a user who has zoomed in does not lose the place.
    if (model_.frame().contains(utcSeconds))
        reload(true);
}

void DayView::reload(bool keepView) {
    // A copy, because model_ is replaced below while the frame is still in use.
    const series::TimeFrame frame = model_.frame();
    series::SeriesData shown = loader_ ? loader_(frame) : series::SeriesData();
    // Anything the loader returns from outside the frame is dropped before the model is made, so
    // the summary, the y range and the curves count the same measurements.
    shown.keepWithin(frame);
    model_ = series::SeriesModel(std::move(shown), frame);
    // The x limits are often the same after a reload, so only the new number makes refreshCurves
    // build the curves again.
    ++generation_;
    summaryLbl->setText(series::summaryText(model_.summary(), frame));
    syncInputs();
    if (!keepView)
        fitView();
    else
        canvas->update();
}

void DayView::fitView() {
    canvas->p_xMin = 0;
    canvas->p_xMax = model_.frame().span();
    // Six steps across the whole frame: a span of 24 gives a spacing of 4.
    canvas->p_xResolution = model_.frame().span() / 6;
    const auto y = model_.yRange(axis_);
    double lo = 0, hi = 1;
    if (y) {
        // Zero stays in view at the bottom and the top gets 5 % of room. Values from 2 to 10 give
        // 0 to 10.5 with ticks 2.1 apart; values from -2 to 8 give -2 to 8.5. If all are 0, the
        // top becomes 1, so the axis never has zero height. With no values it stays 0 to 1.
        lo = std::min(0.0, y->first);
        hi = y->second > lo ? y->second + (y->second - lo) * 0.05 : lo + 1;
    }
    canvas->p_yMin = lo;
    canvas->p_yMax = hi;
    canvas->p_yResolution = (hi - lo) / 5;
    graph::clearSelection(*canvas, true);
    canvas->update();
}

void DayView::refreshCurves() {
    const PlotFrame frame = canvas->plotFrame();
    // Everything the curves and markers are made from: the x limits, the plot width in whole
    // pixels and the generation. The width is at least 1, so a canvas squeezed to nothing still
    // asks for one column.
    const Made now{canvas->p_xMin, canvas->p_xMax, std::max(1, int(frame.graphWidth())), generation_};
    // Runs before every paint, so an unchanged key must end it here. A change of the y limits
    // alone also reuses the curves, which are made for an x range and placed vertically when
    // drawn.
    if (now == made_)
        return;
    made_ = now;
    graph::clearCurves(*canvas);
    graph::clearSelection(*canvas, true);
    for (const series::SeriesCurve& c : model_.curves(axis_, now.xMin, now.xMax, now.columns))
        graph::appendCurve(*canvas, c.x, c.y, series::quantityName(c.quantity), quantityColor(c.quantity),
                           Qt::SolidLine);
    // Made with the same limits and columns as the curves, so that squares and lines belong to the
    // same view.
    markers_ = model_.markers(axis_, now.xMin, now.xMax, now.columns);
}

void DayView::drawMarkers(QPainter& painter, const PlotFrame& frame) {
    // Asks the model and not markers_: a view zoomed in between two measurements stays blank
    // rather than claiming that the days have none.
    if (model_.empty()) {
        QFont font = painter.font();
        font.setPointSize(16);
        painter.setFont(font);
        painter.setPen(QColor(QStringLiteral(FC_GREY)));
        painter.drawText(QRectF(frame.left(), frame.top(), frame.graphWidth(), frame.graphHeight()),
                         Qt::AlignCenter, kNoMeasurement);
        return;
    }
    // Made for this view before the paint (refreshCurves), the worst results last. A square the
    // one before has just filled in the same colour is not filled again: a month of points puts
    // several on one pixel column.
    const std::array<QColor, 3> colors{resultColor(series::Result::Good),
                                       resultColor(series::Result::Suspect),
                                       resultColor(series::Result::Bad)};
    // Taking off half the size centres the square on its point. With a size of 5, a point at pixel
    // 100 gives 97.5, rounded to 98, and the square covers 98 to 102.
    const double half = kMarkerSize / 2.0;
    // Starts as an empty rectangle, which no square equals, so the first marker is drawn whatever
    // previousResult starts with.
    QRect previous;
    series::Result previousResult = series::Result::Good;
    for (const series::Marker& m : std::as_const(markers_)) {
        const QPointF p = frame.toPixel(m.value);
        const QRect square(int(std::round(p.x() - half)), int(std::round(p.y() - half)), kMarkerSize,
                           kMarkerSize);
        if (square == previous && m.result == previousResult)
            continue;
        // The result's numeric value is the index, so the colours must stand in the order of the
        // enumeration.
        painter.fillRect(square, colors[std::size_t(m.result)]);
        previous = square;
        previousResult = m.result;
    }
}

// The index counts within the data of the current model, so it must be used before a reload
// replaces model_.
std::optional<int> DayView::measurementAt(QPoint pixel) const {
    const auto m = model_.markerAt(axis_, canvas->plotFrame(), pixel, kReach);
    if (!m)
        return std::nullopt;
    return m->index;
}

// Empty when no measurement is within reach, which eventFilter takes as the sign to hide the tip.
QString DayView::hoverTextAt(QPoint pixel) const {
    const auto i = measurementAt(pixel);
    return i ? model_.hoverText(*i) : QString();
}

bool DayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != canvas)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        auto* e = static_cast<QMouseEvent*>(event);
        // Moves with a button held belong to a drag and leave the tip alone. Moves without one
        // reach the canvas only while it has mouse tracking on.
        if (e->buttons() == Qt::NoButton) {
            const QString text = hoverTextAt(e->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(e->globalPos(), text, canvas);
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            pressAt_ = e->pos();
            // Read at the press, because the pointer's mode may be another one by the time the
            // button is released.
            pressChooses_ = pointer->mode() == graph::PointerMode::Select;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both directions: 2 pixels across and 1 down still count as a
        // click, 2 and 2 do not.
        if (e->button() == Qt::LeftButton && pressChooses_ &&
            (e->pos() - pressAt_).manhattanLength() <= kClickSlack) {
            if (const auto i = measurementAt(e->pos()))
                Q_EMIT measurementChosen(model_.data().files.at(*i));
        }
    }
    // False lets the event go on to the pointer's filter and the canvas, so choosing a point does
    // not take presses away from zoom, lasso or pan.
    return false;
}

} // namespace fc
