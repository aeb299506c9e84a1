/*
 * Builds the dashboard from three panels in a scroll area and keeps them consistent as inputs and
 * statuses change. Much of the state lives in the widgets themselves: the zone button's caption
 * tells which zone the times are in, and the status texts and the MEASURE caption feed the rule
 * that enables MEASURE. An edit to a time field runs timeInputChanged, which sets that field's
 * error flag and then re-evaluates the button and the reasons under it. The status setters just
 * write to the screen, so a caller that changes a status must also call
 * updateDashStartRunBtnEnabledStatus for the button to follow.
 */
#include "dashboard/dashboardpage.h"

#include "base/clock.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "logic/schedule.h"
#include "logic/summarytexts.h"
#include "logic/sunrise_sunset.h"
#include "logic/timefields.h"
#include "widgets/palette.h"
#include "widgets/panels.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace fc {

namespace {
// The FC_ colours are string literals that the compiler joins to their neighbours, which is why
// they can stand inside QStringLiteral.
const QString kRowLabelStyle = QStringLiteral("font-size: 15px; color: " FC_TEXT ";");
const QString kGreyHeadStyle =
    QStringLiteral("background: " FC_RULE "; font-size: 12px; font-weight: 600; color: " FC_TEXT_MUTED
                   "; padding: 8px 10px;");
// A box without text has no focus rectangle of its own: the ring shows where Tab went.
const QString kCheckStyle = QStringLiteral("QCheckBox::indicator { width: 20px; height: 20px; }"
                                           "QCheckBox { border: 2px solid transparent; border-radius: 4px; }"
                                           "QCheckBox:focus { border-color: " FC_FOCUS "; }");

QLabel* rowLabel(const QString& text, QWidget* parent) {
    return styledLabel(text, kRowLabelStyle, parent);
}

// A time field whose "hh:mm" is selected whole however it gets the focus, so what the operator types
// replaces it instead of landing in the middle of it ("hh:m07:30m"). Tab already selects all.
class TimeField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Serves focus that comes from the keyboard or from code. With a mouse click the focus arrives
    // before the press, so the press handler has to select again.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        selectPlaceholder();
    }
    // The base handler places the cursor and drops the selection, so the placeholder must be
    // selected after it, not before.
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        selectPlaceholder();
    }
    // A drag would otherwise cut the selection down to the part dragged over.
    void mouseMoveEvent(QMouseEvent* event) override {
        QLineEdit::mouseMoveEvent(event);
        selectPlaceholder();
    }
    // The base handler selects the word under the cursor, which may be just a part of the
    // placeholder.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QLineEdit::mouseDoubleClickEvent(event);
        selectPlaceholder();
    }

private:
    // Acts on an exact match with the placeholder, so as soon as the text differs, clicks and
    // drags edit it as in a plain QLineEdit.
    void selectPlaceholder() {
        if (text() == kTimePlaceholder)
            selectAll();
    }
};
} // namespace

// A new style sheet replaces the old one whole, so this style and the invalid one both have to
// repeat the width limit.
QString DashboardPage::validTimeStyle() {
    return QStringLiteral("color: " FC_BLUE "; border: none; border-bottom: 1px solid " FC_BLUE
                          "; max-width: 70px;");
}
QString DashboardPage::invalidTimeStyle() {
    return QStringLiteral("color: gray; border-bottom: 1px solid red; max-width: 70px;");
}

// The panels are built before any field is judged or connected: timeInputChanged reaches the
// MEASURE button, its reason label and the status labels, which exist once buildStatusPanel and
// buildMeasurePanel have run.
DashboardPage::DashboardPage(QString imageDir, WindowTier metrics, const Clock& clock, QWidget* parent)
    : QWidget(parent), imageDir_(std::move(imageDir)), metrics_(std::move(metrics)), clock_(clock) {
    setObjectName(QStringLiteral("dashboardPage"));
    // The id selectors confine the background to the page and its content; a bare QWidget rule
    // would cascade to the children.
    setStyleSheet(
        QStringLiteral("QWidget#dashboardPage, QWidget#dashboardContent { background: " FC_PAGE "; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // On screens lower than the page (1366x768, 1280x720) its bar shows that there is more below.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the content grow with the viewport; without it the content would keep its own size and
    // the column stretches below would have no effect on a wide window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls; the page scrolls to the one that has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(metrics_.designColumnSize / 2, metrics_.contentMarginSize,
                             metrics_.designColumnSize / 2, metrics_.contentMarginSize);
    grid->setHorizontalSpacing(metrics_.gutterSize);
    grid->setVerticalSpacing(metrics_.gutterSize);
    grid->addWidget(styledLabel(QStringLiteral("Overview"),
                                QStringLiteral("font-size: 36px; font-weight: 600; color: " FC_TEXT ";"),
                                content),
                    0, 0, 1, 2);
    grid->addWidget(buildStatusPanel(), 1, 0);
    grid->addWidget(buildMeasurePanel(), 1, 1);
    grid->addWidget(buildLatestPanel(), 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Row 3 holds nothing and takes the spare height, so the panels stay together at the top of a
    // tall window.
    grid->setRowStretch(3, 1);
    scroll->setWidget(content);

    // The fields got their starting text before any signal was connected, so it is judged by hand
    // here. After the third call all three error flags agree with the fields.
    for (QLineEdit* field : {startTimeDashLE, measIntervalLE, endTimeDashLE})
        timeInputChanged(field);
    connect(startTimeDashLE, &QLineEdit::textChanged, this, [this] { timeInputChanged(startTimeDashLE); });
    connect(endTimeDashLE, &QLineEdit::textChanged, this, [this] { timeInputChanged(endTimeDashLE); });
    connect(measIntervalLE, &QLineEdit::textChanged, this, [this] { timeInputChanged(measIntervalLE); });
    connect(dash_timezoneBtn1, &QPushButton::clicked, this, &DashboardPage::utcToLocalTime);
    connect(dash_timezoneBtn2, &QPushButton::clicked, this, &DashboardPage::utcToLocalTime);
    connect(dashMeasSunsetToggle_CB, &QCheckBox::stateChanged, this, &DashboardPage::sunriseToggleChanged);
    // clicked reports the operator's clicks, while stateChanged also fires when code calls
    // setChecked. Ticking this box from code therefore skips rsbToggleChanged, whereas the other
    // two boxes run their slots either way.
    connect(dashMeasRSB_CB, &QCheckBox::clicked, this, &DashboardPage::rsbToggleChanged);
    connect(dashMeasIntvlToggle_CB, &QCheckBox::stateChanged, this, &DashboardPage::rsbIntervalToggleChanged);
    updateDashStartRunBtnEnabledStatus();
}

// The table has four columns: name, dot, status text and measurement link. The STATUS heading
// spans the dot and the text, and the Archive text spans the last two columns because its row has
// no link.
QWidget* DashboardPage::buildStatusPanel() {
    QVBoxLayout* body = nullptr;
    QFrame* panel = makePanel(QStringLiteral("Status"), &body);
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(0);
    table->setVerticalSpacing(0);
    const QStringList heads{QStringLiteral("INSTRUMENT"), QStringLiteral("STATUS"),
                            QStringLiteral("MEASUREMENT")};
    table->addWidget(styledLabel(heads[0], kGreyHeadStyle, panel), 0, 0);
    table->addWidget(styledLabel(heads[1], kGreyHeadStyle, panel), 0, 1, 1, 2);
    table->addWidget(styledLabel(heads[2], kGreyHeadStyle, panel), 0, 3);

    const QString cell = QStringLiteral("font-size: 15px; color: " FC_TEXT "; padding: 14px 10px;"
                                        "border-bottom: 1px solid " FC_RULE_LIGHT ";");
    // The fixed size keeps the column still when a picture is set or cleared, and the border
    // continues the row's bottom line under the dot.
    const auto dot = [&] {
        auto* l = new QLabel(panel);
        l->setFixedSize(40, 46);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("border-bottom: 1px solid " FC_RULE_LIGHT ";"));
        return l;
    };
    table->addWidget(styledLabel(QStringLiteral("KX-929"), cell + QStringLiteral("font-weight: 600;"), panel),
                     1, 0);
    statGBInst1Dot = dot();
    table->addWidget(statGBInst1Dot, 1, 1);
    statGBInst1MeasLbl = styledLabel(QString(), cell, panel);
    table->addWidget(statGBInst1MeasLbl, 1, 2);
    // Starts without text and disabled, the state that clearMoreInfoLink brings back.
    statGBInst1MeasLink = new QPushButton(panel);
    statGBInst1MeasLink->setFlat(true);
    statGBInst1MeasLink->setCursor(Qt::PointingHandCursor);
    statGBInst1MeasLink->setEnabled(false);
    statGBInst1MeasLink->setStyleSheet(QStringLiteral(
        "QPushButton { color: " FC_BLUE "; font-size: 15px; text-decoration: underline; border: none;"
        "padding: 14px 10px; text-align: left; }"));
    table->addWidget(statGBInst1MeasLink, 1, 3);

    table->addWidget(styledLabel(QStringLiteral("RSB"), cell + QStringLiteral("font-weight: 600;"), panel), 2,
                     0);
    statGBInst2Dot = dot();
    table->addWidget(statGBInst2Dot, 2, 1);
    statGBInst2MeasLbl = styledLabel(QString(), cell, panel);
    table->addWidget(statGBInst2MeasLbl, 2, 2);
    // Holds no text; it is there so that the row's bottom line runs through to the last column.
    table->addWidget(styledLabel(QString(), cell, panel), 2, 3);

    // The archive is no instrument, but its row reads like theirs: a dot and what the upload does.
    table->addWidget(
        styledLabel(QStringLiteral("Archive"), cell + QStringLiteral("font-weight: 600;"), panel), 3, 0);
    statGBArchiveDot = dot();
    table->addWidget(statGBArchiveDot, 3, 1);
    statGBArchiveLbl = styledLabel(QString(), cell, panel);
    statGBArchiveLbl->setObjectName(QStringLiteral("statGBArchiveLbl"));
    statGBArchiveLbl->setWordWrap(true);
    table->addWidget(statGBArchiveLbl, 3, 2, 1, 2);
    table->setColumnStretch(0, 3);
    table->setColumnStretch(2, 4);
    table->setColumnStretch(3, 3);
    body->addLayout(table);
    // A failed measurement stays in view until a good one follows.
    lastFailureLbl = styledLabel(
        QString(), QStringLiteral("font-size: 14px; color: " FC_RESULT_BAD "; padding: 10px 10px 0 10px;"),
        panel);
    lastFailureLbl->setObjectName(QStringLiteral("lastFailureLbl"));
    lastFailureLbl->setWordWrap(true);
    lastFailureLbl->hide();
    body->addWidget(lastFailureLbl);
    body->addStretch(1);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(6);
    const QList<std::pair<StatusIcon, QString>> entries{
        {StatusIcon::Connected, QStringLiteral("connected")},
        {StatusIcon::NotConnected, QStringLiteral("not-connected")},
        {StatusIcon::CommError, QStringLiteral("comm-error")}};
    legend->addStretch(1);
    for (const auto& [icon, word] : entries) {
        auto* pic = new QLabel(panel);
        pic->setFixedSize(14, 14);
        // Fits the picture to the 14 px label whatever the size of its file.
        pic->setScaledContents(true);
        pic->setPixmap(QPixmap(imageDir_ + u'/' + statusIconFile(icon)));
        legend->addWidget(pic);
        legend->addWidget(
            styledLabel(word, QStringLiteral("font-size: 12px; color: " FC_TEXT_HINT ";"), panel));
        legend->addSpacing(14);
    }
    body->addLayout(legend);
    return panel;
}

// The field has no parent yet; it becomes a child of dashMeasIntvlWidget when its grid joins that
// widget's layout. The placeholder is entered as real text, not through setPlaceholderText, so
// text() returns it and the comparisons with kTimePlaceholder work.
QLineEdit* DashboardPage::makeTimeField() {
    auto* field = new TimeField(kTimePlaceholder);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setMaximumWidth(70);
    field->setMinimumWidth(60);
    return field;
}

// The caption is also the state: fieldsShowUtc compares it with "UTC", so rewording it here would
// turn the direction of the next conversion. Both buttons start out as UTC.
QPushButton* DashboardPage::makeZoneButton() {
    auto* button = new QPushButton(QStringLiteral("UTC"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Switch between UTC and the PC's local time"));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: " FC_BLUE "; font-size: 13px; font-weight: 600;"
                       "border: 2px solid transparent; border-radius: 4px; padding: 0 4px; }"
                       "QPushButton:focus { border-color: " FC_FOCUS "; }"
                       "QPushButton:disabled { color: " FC_GREY_LINE "; }"));
    return button;
}

QWidget* DashboardPage::buildMeasurePanel() {
    QVBoxLayout* body = nullptr;
    QFrame* panel = makePanel(QStringLiteral("Measure"), &body);
    // Stores the new check box in the member passed by reference and adds the row to the given
    // layout, either the panel's body or the intervals box, whose rows are hidden together.
    const auto toggleRow = [&](const QString& text, QCheckBox*& box, QWidget* parent, QVBoxLayout* into) {
        auto* row = new QHBoxLayout;
        row->addWidget(rowLabel(text, parent));
        row->addStretch(1);
        box = new QCheckBox(parent);
        box->setStyleSheet(kCheckStyle);
        box->setCursor(Qt::PointingHandCursor);
        row->addWidget(box);
        into->addLayout(row);
    };
    toggleRow(QStringLiteral("Run with RSB"), dashMeasRSB_CB, panel, body);
    toggleRow(QStringLiteral("Measure intervals"), dashMeasIntvlToggle_CB, panel, body);

    // Everything that concerns interval runs sits in this one widget, so rsbIntervalToggleChanged
    // shows or hides it with a single call.
    dashMeasIntvlWidget = new QWidget(panel);
    auto* intervals = new QVBoxLayout(dashMeasIntvlWidget);
    intervals->setContentsMargins(0, 4, 0, 4);
    intervals->setSpacing(12);
    toggleRow(QStringLiteral("Measure from sunrise to sunset"), dashMeasSunsetToggle_CB, dashMeasIntvlWidget,
              intervals);
    startTimeDashLE = makeTimeField();
    measIntervalLE = makeTimeField();
    endTimeDashLE = makeTimeField();
    dash_timezoneBtn1 = makeZoneButton();
    dash_timezoneBtn2 = makeZoneButton();
    auto* times = new QGridLayout;
    times->setHorizontalSpacing(10);
    times->setVerticalSpacing(12);
    times->addWidget(rowLabel(QStringLiteral("Starts at:"), dashMeasIntvlWidget), 0, 0);
    times->addWidget(startTimeDashLE, 0, 1);
    times->addWidget(dash_timezoneBtn1, 0, 2);
    times->addItem(new QSpacerItem(metrics_.stand5, 1), 0, 3);
    times->addWidget(rowLabel(QStringLiteral("Intervals:"), dashMeasIntvlWidget), 0, 4);
    times->addWidget(measIntervalLE, 0, 5);
    times->addWidget(rowLabel(QStringLiteral("Ends at:"), dashMeasIntvlWidget), 1, 0);
    times->addWidget(endTimeDashLE, 1, 1);
    times->addWidget(dash_timezoneBtn2, 1, 2);
    // Column 6 is empty and takes the leftover width, which keeps labels and fields close together
    // at the left.
    times->setColumnStretch(6, 1);
    intervals->addLayout(times);
    // Matches the unticked box above, since stateChanged does not fire for a starting state.
    dashMeasIntvlWidget->setVisible(false);
    body->addWidget(dashMeasIntvlWidget);
    body->addStretch(1);

    dashStartRunBtn = new QPushButton(QStringLiteral("MEASURE"), panel);
    dashStartRunBtn->setMinimumSize(185, 48);
    dashStartRunBtn->setCursor(Qt::PointingHandCursor);
    dashStartRunBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: " FC_BLUE "; color: white; font-size: 18px; font-weight: 500;"
        "border: none; border-radius: 24px; padding: 0 36px; }"
        "QPushButton:hover { background: " FC_BLUE_BRIGHT_HOVER "; }"
        "QPushButton:focus { border: 3px solid " FC_FOCUS "; }"
        "QPushButton:disabled { background: " FC_GREY_LINE "; }"));
    dashStartRunBtn->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(dashStartRunBtn);
    buttonRow->addStretch(1);
    body->addSpacing(metrics_.stand3);
    body->addLayout(buttonRow);

    // The bar and its line keep their place while empty, so the panel does not jump when a run starts.
    dashRunProgressBar = new QProgressBar(panel);
    dashRunProgressBar->setRange(0, 100);
    dashRunProgressBar->setTextVisible(false);
    // Derived from the button's minimum width, which must be set before: 185 + 40 gives a bar 225
    // px wide and 4 px high.
    dashRunProgressBar->setFixedSize(dashStartRunBtn->minimumWidth() + 40, 4);
    dashRunProgressBar->setStyleSheet(
        QStringLiteral("QProgressBar { background: " FC_PROGRESS_TRACK "; border: none; border-radius: 2px; }"
                       "QProgressBar::chunk { background: " FC_BLUE "; border-radius: 2px; }"));
    dashRunProgressLbl =
        styledLabel(QString(), QStringLiteral("font-size: 12px; color: " FC_TEXT_HINT ";"), panel);
    dashRunProgressLbl->setAlignment(Qt::AlignCenter);
    // This line is emptied rather than hidden, so it needs a minimum height of one text line to
    // hold its place.
    dashRunProgressLbl->setMinimumHeight(dashRunProgressLbl->fontMetrics().height() + 2);
    for (QWidget* w : std::initializer_list<QWidget*>{dashRunProgressBar, dashRunProgressLbl}) {
        // sizePolicy returns a copy, so the change has to be set back on the widget. Without it,
        // hiding the bar in showWaitCountdown would pull up everything below.
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }
    body->addSpacing(10);
    body->addWidget(dashRunProgressBar, 0, Qt::AlignHCenter);
    body->addSpacing(4);
    body->addWidget(dashRunProgressLbl);
    // Unlike the progress line, this label gives up its room while hidden, which it is whenever
    // there is no reason to show.
    dashMeasureReasonLbl =
        styledLabel(QString(), QStringLiteral("font-size: 12px; color: " FC_RESULT_BAD ";"), panel);
    dashMeasureReasonLbl->setObjectName(QStringLiteral("dashMeasureReasonLbl"));
    dashMeasureReasonLbl->setAlignment(Qt::AlignCenter);
    dashMeasureReasonLbl->setWordWrap(true);
    body->addWidget(dashMeasureReasonLbl);
    // Sets the idle state through the same method that ends a run's display; it uses the bar and
    // its label, so both must exist by now.
    clearProgress();
    return panel;
}

QWidget* DashboardPage::buildLatestPanel() {
    // The result sits on the heading's line: the first thing of the panel an operator sees, also on a
    // screen that shows only the panel's top without scrolling.
    auto* result = new QWidget;
    auto* resultLine = new QHBoxLayout(result);
    resultLine->setContentsMargins(0, 0, 0, 0);
    resultLine->setSpacing(10);
    lastmeasFlagsLbl =
        styledLabel(QString(), QStringLiteral("color: " FC_TEXT_MUTED "; font-size: 12px;"), result);
    lastmeasFlagsLbl->setObjectName(QStringLiteral("lastmeasFlagsLbl"));
    lastmeasFlagsLbl->setWordWrap(true);
    lastmeasFlagsLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lastmeasResultLbl = styledLabel(QString(), QString(), result);
    lastmeasResultLbl->setObjectName(QStringLiteral("lastmeasResultLbl"));
    lastmeasResultLbl->setAlignment(Qt::AlignCenter);
    // An empty badge would mean nothing, so it stays hidden until showSummary has a result to put
    // in it.
    lastmeasResultLbl->hide();
    resultLine->addWidget(lastmeasFlagsLbl, 1);
    resultLine->addWidget(lastmeasResultLbl);

    QVBoxLayout* body = nullptr;
    QFrame* panel = makePanel(QStringLiteral("Latest Measurement"), &body, nullptr, result);
    auto* row = new QHBoxLayout;
    row->setSpacing(metrics_.gutterSize);
    dashGraphContainer = new QWidget(panel);
    dashGraphContainer->setObjectName(QStringLiteral("dashGraphContainer"));
    dashGraphContainer->setFixedHeight(metrics_.dashGraphHeight);
    dashGraphContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stays empty until setPreviewWidget fills it; the container's fixed height keeps the panel
    // from changing size then.
    previewLayout_ = new QVBoxLayout(dashGraphContainer);
    previewLayout_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(dashGraphContainer, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(10);
    viewLastMeasGraphBtn = new QPushButton(QStringLiteral("OPEN IN DATA"), panel);
    viewLastMeasGraphBtn->setCursor(Qt::PointingHandCursor);
    viewLastMeasGraphBtn->setMinimumHeight(36);
    viewLastMeasGraphBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: " FC_BLUE "; font-size: 14px; font-weight: 600;"
        "border: 1px solid " FC_BLUE "; border-radius: 18px; padding: 0 22px; }"
        "QPushButton:hover { background: " FC_TINT_HOVER "; }"
        "QPushButton:focus { border: 2px solid " FC_FOCUS "; }"));
    side->addWidget(viewLastMeasGraphBtn);
    dayViewBtn = new QPushButton(QStringLiteral("DAY VIEW"), panel);
    dayViewBtn->setToolTip(QStringLiteral("Today's measurements over time"));
    dayViewBtn->setCursor(Qt::PointingHandCursor);
    dayViewBtn->setMinimumHeight(36);
    // Copies the style of the button above, so that one has to be styled first.
    dayViewBtn->setStyleSheet(viewLastMeasGraphBtn->styleSheet());
    side->addWidget(dayViewBtn);
    side->addSpacing(metrics_.stand3);
    side->addWidget(styledLabel(QStringLiteral("KX-929:"),
                                QStringLiteral("font-size: 15px; font-weight: 600; color: " FC_TEXT ";"),
                                panel));
    const QString valueStyle = QStringLiteral("color: " FC_TEXT "; font-size: 13px; font-weight: 500;");
    // Adds one row to the side column, the name at the left and its value at the right, so the
    // order of the calls below is the order on screen. The name is a disabled button without focus
    // that serves as a label; the value label goes out through the reference for showSummary to
    // fill.
    const auto curveLabel = [&](const QString& text, const char* colour, QLabel*& value) {
        auto* label = new QPushButton(text, panel);
        label->setFlat(true);
        label->setEnabled(false);
        label->setFocusPolicy(Qt::NoFocus);
        // The colour is an argument here and cannot be joined to the literal at compile time,
        // hence the %1.
        label->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 15px; font-weight: 600;"
                                            "text-align: left; border: none; padding: 4px 0; }")
                                 .arg(QLatin1String(colour)));
        value = styledLabel(QString(), valueStyle, panel);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(label, 1);
        line->addWidget(value);
        side->addLayout(line);
        return label;
    };
    lastmeasGHIBtn = curveLabel(QStringLiteral("GHI"), FC_GHI, lastmeasGHIValueLbl);
    lastmeasDHIBtn = curveLabel(QStringLiteral("DHI"), FC_DHI, lastmeasDHIValueLbl);
    lastmeasDNIBtn = curveLabel(QStringLiteral("DNI"), FC_DNI, lastmeasDNIValueLbl);
    side->addSpacing(6);
    lastmeasPPFDLbl = styledLabel(QString(), valueStyle, panel);
    lastmeasAPELbl = styledLabel(QString(), valueStyle, panel);
    side->addWidget(lastmeasPPFDLbl);
    side->addWidget(lastmeasAPELbl);
    side->addStretch(1);
    auto* sideBox = new QWidget(panel);
    // The labels and buttons were created as children of the panel; setLayout moves them to
    // sideBox. Its fixed 230 px leave the rest of the row to the graph, which has the stretch.
    sideBox->setLayout(side);
    sideBox->setFixedWidth(230);
    row->addWidget(sideBox);
    body->addLayout(row);
    return panel;
}

// summaryTexts does the formatting; this method places the texts and picks the colour. Texts,
// visibility, colour and tooltips are set anew on every call, so a single spectrum shown after a
// full measurement keeps none of its values.
void DashboardPage::showSummary(const fc::summary::Row& row) {
    const fc::summary::SummaryTexts t = fc::summary::summaryTexts(row);
    lastmeasGHIValueLbl->setText(t.ghi);
    lastmeasDHIValueLbl->setText(t.dhi);
    lastmeasDNIValueLbl->setText(t.dni);
    // A single spectrum has no DHI or DNI: their lines give their room to what follows.
    lastmeasDHIValueLbl->setVisible(!t.dhi.isEmpty());
    lastmeasDNIValueLbl->setVisible(!t.dni.isEmpty());
    lastmeasPPFDLbl->setText(t.ppfd);
    lastmeasAPELbl->setText(t.ape);
    lastmeasResultLbl->setText(t.result);
    // Whatever is neither Good nor Suspect gets the bad colour, so a result added to the enum
    // later would show as bad until it has a case here.
    const char* colour = row.result == fc::quality::Result::Good      ? FC_RESULT_GOOD
                         : row.result == fc::quality::Result::Suspect ? FC_RESULT_SUSPECT
                                                                      : FC_RESULT_BAD;
    lastmeasResultLbl->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; font-size: 13px;"
                       " font-weight: 700; border-radius: 10px; padding: 3px 14px; }")
            .arg(QLatin1String(colour)));
    // Badge and flag list share one tooltip, so the badge can be hovered for the reasons even when
    // the list has no names to show.
    const QString tip = t.flagReasons.isEmpty() ? QStringLiteral("No check raised a flag.") : t.flagReasons;
    lastmeasResultLbl->setToolTip(tip);
    lastmeasFlagsLbl->setText(t.flagNames);
    lastmeasFlagsLbl->setToolTip(tip);
    lastmeasResultLbl->show();
}

// Replaces whatever the container shows. The new preview must not be null and becomes a child of
// the container, which deletes it with the page unless it is swapped out first.
void DashboardPage::setPreviewWidget(QWidget* preview) {
    while (QLayoutItem* item = previewLayout_->takeAt(0)) {
        // Detaching keeps the old preview alive but without an owner in the page, so whoever holds
        // it has to reuse or delete it. Deleting the item frees the layout's wrapper, not the
        // widget.
        if (QWidget* w = item->widget())
            w->setParent(nullptr);
        delete item;
    }
    preview->setParent(dashGraphContainer);
    previewLayout_->addWidget(preview);
}

// Returns a reference so that timeInputChanged can write the flag and showMeasureBlockedReasons
// can read it through the same lookup. A field that is neither start nor end counts as the
// interval field, so pass no other.
bool& DashboardPage::errorFlagOf(QLineEdit* field) {
    if (field == startTimeDashLE)
        return startTimeError;
    if (field == endTimeDashLE)
        return endTimeError;
    return intervalTimeError;
}

// Judges the edited field alone and combines its flag with the stored flags of the other two. If
// start and end are accepted and the interval is refused, the flags are false, false and true and
// invalidInputFlag is true; once the interval is corrected, all are false.
void DashboardPage::timeInputChanged(QLineEdit* field) {
    const bool valid = isValidTimeField(field->text());
    field->setStyleSheet(valid ? validTimeStyle() : invalidTimeStyle());
    errorFlagOf(field) = !valid;
    invalidInputFlag = startTimeError || endTimeError || intervalTimeError;
    // Runs after the styling above so that a field still holding the placeholder looks unfilled,
    // whichever field was edited.
    for (QLineEdit* f : {startTimeDashLE, measIntervalLE, endTimeDashLE}) {
        if (f->text() == kTimePlaceholder)
            f->setStyleSheet(invalidTimeStyle());
    }
    updateDashStartRunBtnEnabledStatus();
}

// One button is enough to ask, because utcToLocalTime changes both captions together.
bool DashboardPage::fieldsShowUtc() const {
    return dash_timezoneBtn1->text() == QLatin1String("UTC");
}

// Flips the zone of both buttons and moves start and end by the PC's offset. The interval is a
// duration and stays as it is.
void DashboardPage::utcToLocalTime() {
    // Seconds to add to UTC to get local time. Two hours ahead of UTC it is 7200: leaving UTC
    // shifts the fields by 7200, going back shifts them by -7200.
    const int local = clock_.localOffsetSeconds();
    int offset = 0;
    if (fieldsShowUtc()) {
        dash_timezoneBtn1->setText(QStringLiteral("Local"));
        dash_timezoneBtn2->setText(QStringLiteral("Local"));
        offset = local;
    } else {
        dash_timezoneBtn1->setText(QStringLiteral("UTC"));
        dash_timezoneBtn2->setText(QStringLiteral("UTC"));
        offset = -local;
    }
    // The error flag guards the dereference, as text that is no time has nothing to shift. A
    // refused field keeps its text while the captions change all the same. Each setText that
    // alters a field runs timeInputChanged again.
    if (!startTimeError)
        startTimeDashLE->setText(shiftTimeText(*parseTimeField(startTimeDashLE->text()), offset));
    if (!endTimeError)
        endTimeDashLE->setText(shiftTimeText(*parseTimeField(endTimeDashLE->text()), offset));
}

// Fills start and end with today's sunrise and sunset, in the zone the buttons show. Unticking the
// box returns at once and leaves the times in the fields.
void DashboardPage::sunriseToggleChanged() {
    if (!dashMeasSunsetToggle_CB->isChecked())
        return;
    try {
        // Comes before any field is written, so if the sun times cannot be had, the operator's
        // entries are still there.
        const SunTimes today = requireSunTimes(clock_, false);
        const bool utc = fieldsShowUtc();
        const int offset = clock_.localOffsetSeconds();
        startTimeDashLE->setText(fieldTextFor(today.sunrise, utc, offset));
        endTimeDashLE->setText(fieldTextFor(today.sunset, utc, offset));
        // An interval the operator has already entered is kept; just the untouched placeholder is
        // replaced.
        if (measIntervalLE->text() == kTimePlaceholder)
            measIntervalLE->setText(QStringLiteral("00:00"));
    } catch (const std::exception& e) {
        // Runs this slot a second time through stateChanged, where the unticked box makes it
        // return at once. The box thus does not claim sun times that were not filled in.
        dashMeasSunsetToggle_CB->setChecked(false);
        if (reportFailure)
            reportFailure(e);
        else
            ErrorLog::error(errorText(e));
    }
}

void DashboardPage::rsbToggleChanged() {
    // The status is blanked before the button is re-evaluated, because the rule reads the RSB
    // text; the other way round it would still see the old one.
    if (!dashMeasRSB_CB->isChecked())
        setRsbStatus(StatusIcon::None, QString());
    updateDashStartRunBtnEnabledStatus();
}

// The tick is one of the rule's inputs, so the button is re-evaluated as well as the box shown or
// hidden.
void DashboardPage::rsbIntervalToggleChanged() {
    dashMeasIntvlWidget->setVisible(dashMeasIntvlToggle_CB->isChecked());
    updateDashStartRunBtnEnabledStatus();
}

// Gathers one set of inputs for both the button and its reasons, so the two cannot disagree. The
// button's caption is among them: whoever changes the caption or a status text calls this
// afterwards.
void DashboardPage::updateDashStartRunBtnEnabledStatus() {
    const MeasureRuleInputs inputs{dashStartRunBtn->text(),
                                   kx929Status(),
                                   dashMeasRSB_CB->isChecked(),
                                   rsbStatus(),
                                   dashMeasIntvlToggle_CB->isChecked(),
                                   invalidInputFlag};
    dashStartRunBtn->setEnabled(measureButtonEnabled(inputs));
    showMeasureBlockedReasons(inputs);
}

void DashboardPage::showMeasureBlockedReasons(const MeasureRuleInputs& inputs) {
    // A greyed MEASURE says why, under it and as its tooltip.
    QStringList invalid;
    // The order here is the order in which the names reach the reasons. With start and end
    // refused, the list passed on is "Starts at", "Ends at".
    const std::pair<QLineEdit*, const char*> fields[] = {
        {startTimeDashLE, "Starts at"}, {measIntervalLE, "Intervals"}, {endTimeDashLE, "Ends at"}};
    for (const auto& [field, name] : fields) {
        if (errorFlagOf(field))
            invalid << QLatin1String(name);
    }
    // With no reasons the joined text is empty, which hides the label and removes the tooltip in
    // the same pass.
    const QString reasons = measureBlockedReasons(inputs, invalid).join(u' ');
    dashMeasureReasonLbl->setText(reasons);
    dashMeasureReasonLbl->setVisible(!reasons.isEmpty());
    dashStartRunBtn->setToolTip(reasons);
}

// Percentages outside the range are clamped, since QProgressBar ignores a value beyond its limits
// and would keep the old one: 130 shows as 100, -5 as 0. Showing the bar here also ends a
// countdown's hidden state.
void DashboardPage::updateProgressWheel(int percent, const QString& step) {
    dashRunProgressBar->setValue(std::clamp(percent, 0, 100));
    dashRunProgressBar->setVisible(true);
    dashRunProgressLbl->setText(step);
}

// Between measurements there is no percentage to show, so the bar is hidden and its line carries
// the countdown. The bar's value is left alone; the next updateProgressWheel sets it.
void DashboardPage::showWaitCountdown(qint64 seconds) {
    dashRunProgressBar->setVisible(false);
    dashRunProgressLbl->setText(QStringLiteral("Measuring in ") + countdownText(seconds));
}

// The value goes back to 0 as well, so the next run does not start from where the last one
// stopped.
void DashboardPage::clearProgress() {
    dashRunProgressBar->setVisible(false);
    dashRunProgressBar->setValue(0);
    dashRunProgressLbl->clear();
}

// An empty line hides the label, which is how the message is taken away again.
void DashboardPage::showLastFailure(const QString& line) {
    lastFailureLbl->setText(line);
    lastFailureLbl->setVisible(!line.isEmpty());
}

// MEASURE is not in this list because updateDashStartRunBtnEnabledStatus decides its state. The
// widgets are switched without touching their values, so the entries are still there when they are
// enabled again.
void DashboardPage::setRunInputsEnabled(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{dashMeasRSB_CB, dashMeasIntvlToggle_CB, dashMeasSunsetToggle_CB,
                                         startTimeDashLE, measIntervalLE, endTimeDashLE})
        w->setEnabled(enabled);
}

// The label's text is the stored status; there is no separate field. A change in its wording
// therefore also changes what the MEASURE rule gets to see.
QString DashboardPage::kx929Status() const {
    return statGBInst1MeasLbl->text();
}
QString DashboardPage::rsbStatus() const {
    return statGBInst2MeasLbl->text();
}

void DashboardPage::setIcon(QLabel* dot, StatusIcon icon) {
    if (icon == StatusIcon::None) {
        dot->clear();
        return;
    }
    const QPixmap picture(imageDir_ + u'/' + statusIconFile(icon));
    // If the picture cannot be loaded the dot is emptied, since keeping the previous icon would
    // show a state that no longer holds.
    if (picture.isNull())
        dot->clear();
    else
        dot->setPixmap(picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DashboardPage::setKx929Status(StatusIcon icon, const QString& text) {
    setIcon(statGBInst1Dot, icon);
    statGBInst1MeasLbl->setText(text);
}
// Changes the words and keeps the dot, for progress within the same connection state. As in
// setKx929Status, the new text reaches the MEASURE rule at its next evaluation.
void DashboardPage::setKx929StatusText(const QString& text) {
    statGBInst1MeasLbl->setText(text);
}

// StatusIcon::None with an empty text blanks the row, as rsbToggleChanged does when the operator
// unticks RSB.
void DashboardPage::setRsbStatus(StatusIcon icon, const QString& text) {
    setIcon(statGBInst2Dot, icon);
    statGBInst2MeasLbl->setText(text);
}
void DashboardPage::setRsbStatusText(const QString& text) {
    statGBInst2MeasLbl->setText(text);
}

// The MEASURE rule does not read this text, so no re-evaluation has to follow.
void DashboardPage::setArchiveStatus(StatusIcon icon, const QString& text) {
    setIcon(statGBArchiveDot, icon);
    statGBArchiveLbl->setText(text);
    statGBArchiveLbl->setToolTip(text);
}

// Disabling goes with the text: a flat button without a caption is invisible but would still take
// clicks and focus.
void DashboardPage::clearMoreInfoLink() {
    statGBInst1MeasLink->setText(QString());
    statGBInst1MeasLink->setEnabled(false);
}

} // namespace fc
