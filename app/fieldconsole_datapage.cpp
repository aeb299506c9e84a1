// The data page of the main stack: "Visualization" over the graph tool.
#include "app/fieldconsole.h"
#include "app/fieldconsole_dayview.h"
#include "app/fieldconsole_preview.h"
#include "base/preferences.h"
#include "canvas/data_vis_popupGraph.h"
#include "graph/data_vis_graph_widget.h"
#include "widgets/palette.h"
#include "widgets/stackedwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Appends one page to mainStack: a title row with the two view switches over an inner stack that
// holds the graph tool and, after installDayView, the day view. buildDashboardPage has to run
// before it, because installDayView wires the dashboard's buttons only if the dashboard page
// exists. The page's position in mainStack follows from when this is called, and dataPageInit
// finds it again through dataPageIndex().
void FieldConsole::buildDataPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dataPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(metrics.designColumnSize, metrics.contentMarginSize, metrics.designColumnSize,
                               metrics.contentMarginSize);
    column->setSpacing(metrics.contentMarginSize);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Visualization"), page);
    title->setObjectName(QStringLiteral("pageTitle"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    // The spectra and the day view share the page; one click switches.
    auto* spectraBtn = new QPushButton(QStringLiteral("SPECTRA"), page);
    auto* dayBtn = new QPushButton(QStringLiteral("DAY VIEW"), page);
    for (QPushButton* b : {spectraBtn, dayBtn}) {
        b->setObjectName(QStringLiteral("dataViewSwitch"));
        b->setCheckable(true);
        // Both buttons have the same parent, so auto-exclusive makes them act like radio buttons:
        // checking one unchecks the other, also when setChecked() is called from code.
        b->setAutoExclusive(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(32);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { background: white; color: " FC_BLUE "; font-size: 13px; font-weight: 600;"
            "border: 1px solid " FC_BLUE "; border-radius: 16px; padding: 0 18px; }"
            "QPushButton:checked { background: " FC_BLUE "; color: white; }"));
        titleRow->addWidget(b);
    }
    spectraBtn->setChecked(true);
    column->addLayout(titleRow);
    auto* views = new QStackedWidget(page);
    auto* tool = new graphWidget(screenWidth, screenHeight, programDir, -1, views);
    tool->setObjectName(QStringLiteral("graphTool"));
    views->addWidget(tool);
    column->addWidget(views, 1);
    mainStack->addWidget(page);
    // The list holds QPointers, so a canvas that has been destroyed reads as null in
    // applyCanvasSettings and is skipped there.
    canvases_.append(tool->pGraph);
    fc::installLatestPreview(*this, *tool);
    fc::installDayView(*this, *tool, *views, *spectraBtn, *dayBtn);
    // Comes after installDayView, which adds the day view's canvas to canvases_; called earlier,
    // this would miss that canvas until the data page is next opened.
    applyCanvasSettings();
}

// Brings the canvases in line with the "showWvlDecimal" preference, at build time and on each
// dataPageInit. A canvas that already has the value is not repainted.
void FieldConsole::applyCanvasSettings() {
    const bool decimals = fc::Preferences::instance().flag(QStringLiteral("showWvlDecimal"));
    for (const QPointer<popupGraph>& canvas : std::as_const(canvases_)) {
        if (canvas && canvas->showWvlDecimal != decimals) {
            canvas->showWvlDecimal = decimals;
            canvas->update();
        }
    }
}
