// The curve registry: the canvas's per-curve lists and the curve list's rows kept in step by key,
// the operations on a row, Clear All, and the colour and style popups.
#include "graph/data_vis_graph_widget.h"

#include "base/dialect.h"
#include "base/failure.h"
#include "canvas/plotmodel.h"
#include "graph/addcurvedialog.h"
#include "graph/customWidgetClasses.h"
#include "graph/graphui.h"
#include "graph/pointerinteraction.h"
#include "widgets/palette.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
using fc::graph::guarded;
} // namespace

// Numbers count from 1, as the popup choices do: the third colour gives 3. A colour that is not in
// the list gives 0, since indexOf returns -1.
int graphWidget::colorNumber(const QColor& color) const {
    const int i = static_cast<int>(colorArray.indexOf(color));
    return i + 1;
}

// Counts from 1 like colorNumber, with 0 for a style that is not in the list.
int graphWidget::styleNumber(Qt::PenStyle style) const {
    const int i = static_cast<int>(styleArray.indexOf(style));
    return i + 1;
}

// A key stays with its curve, while its plot index drops when an earlier curve is removed.
// Handlers therefore keep the key and look up the index at the moment of use; a negative result
// means the canvas has no such curve.
int graphWidget::plotIndexOfKey(int key) const {
    return fc::graph::plotIndexOfKey(pGraph->curveListIndexArray, key);
}

void graphWidget::appendCurveEntries(const fc::PlotColumn& x, const fc::PlotColumn& y, const QString& legend,
                                     const QColor& color, Qt::PenStyle style, const QVariant& key) {
    fc::graph::appendCurve(*pGraph, x, y, legend, color, style, key);
}

void graphWidget::removeCurveEntries(int i) {
    fc::graph::removeCurve(*pGraph, i);
}

// One line more than there are curves: three curves at a character height of 15 give 60. Hidden
// curves count as well, because hiding leaves their legend entry in place.
void graphWidget::updateLegendHeight() {
    pGraph->legendHeight = pGraph->legendCharHeight * (pGraph->p_legendArray.size() + 1);
}

// The width is estimated from the text's length and grows but never shrinks here. With a buffer of
// 50 and 8 per character, a 10-character name needs 130 and leaves a width of 200 as it is, while
// 25 characters need 250 and widen it. The legend is placed anew just when it grew. A charWidth of
// zero or less falls back to the canvas's own value.
void graphWidget::refreshLegendSize(const QString& legend, double charWidth) {
    updateLegendHeight();
    const double w = legendBuffer + (charWidth > 0 ? charWidth : pGraph->legendCharWidth) * legend.size();
    if (w > pGraph->legendWidth) {
        pGraph->legendWidth = w;
        pointer->placeLegendAtRight();
        pointer->legendSizedByProgram();
    }
}

void graphWidget::clearHighlight(bool resetLineChange) {
    fc::graph::clearSelection(*pGraph, resetLineChange);
}

// The highlight refers to a curve by its plot index, which shifts when an earlier curve goes. With
// the highlight on curve 3, removing 1 moves it to 2, removing 3 clears it and removing 5 changes
// nothing. A negative index, which no removed curve can match or precede, also stays.
void graphWidget::fixHighlightForRemoval(int i) {
    if (pGraph->lineContainingHighlightedPt == i)
        clearHighlight(true);
    else if (i < pGraph->lineContainingHighlightedPt)
        --pGraph->lineContainingHighlightedPt;
}

// Puts one curve into three places under one key: the canvas's lists, the row widgets and
// curveKeys. All three must succeed together, since removal and the row handlers find a curve
// through its key.
void graphWidget::registerFileCurve(const fc::PlotColumn& x, const fc::PlotColumn& y, const QString& legend,
                                    const QString& dateTime, const QColor& color, Qt::PenStyle style,
                                    bool lineBeneath, double charWidth) {
    const int key = curveKeys.nextKey();
    appendCurveEntries(x, y, legend, color, style, QVariant(key));
    refreshLegendSize(legend, charWidth);
    pGraph->update();
    addCurveRowWidgets(key, legend, dateTime, color, style, lineBeneath);
    // Counted before the height is worked out, so rows() below already includes the new row.
    curveKeys.add();
    curveList->setFixedHeight(fc::graph::curveListHeightAfterAdd(curveKeys.rows(), curveList->height()));
}

void graphWidget::addCurveRowWidgets(int key, const QString& legend, const QString& dateTime,
                                     const QColor& color, Qt::PenStyle style, bool lineBeneath) {
    // Created without a parent, because setItemWidget below hands the row over to the list, which
    // then owns it.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("curveRow%1").arg(key));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(tier.smallGap / 2 + 2);

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(0);
    CurveRow r;
    // The name field and each of the four buttons carry the key, which is how the shared handlers
    // learn from sender() which curve is meant.
    r.nameField = new newCurveLE(key, row);
    r.nameField->setText(legend);
    // Shows a long name from its beginning; setText leaves the cursor at the end.
    r.nameField->setCursorPosition(0);
    r.nameField->setStyleSheet(QStringLiteral("QLineEdit { border: none; color: " FC_BLUE
                                              "; font-weight: 500; background: transparent; }"));
    r.dateTimeLabel = new QLabel(dateTime, row);
    r.dateTimeLabel->setStyleSheet(
        lineBeneath ? QStringLiteral("color: " FC_GREY
                                     "; font-size: 11px; border-bottom: 1px solid " FC_GREY_LINE ";")
                    : QStringLiteral("color: " FC_GREY "; font-size: 11px;"));
    nameBlock->addWidget(r.nameField);
    nameBlock->addWidget(r.dateTimeLabel);
    line->addLayout(nameBlock, 1);

    // A colour or style missing from the lists has number 0, which would make the icon index -1.
    // Raised to 1, it shows the first icon, while the curve keeps the colour and style it was
    // given.
    const int colour = std::max(1, colorNumber(color));
    const int pen = std::max(1, styleNumber(style));
    r.visBtn = new newCurveVisBtn(key, row);
    r.visBtn->setCheckable(true);
    r.visBtn->setChecked(true);
    r.visBtn->setIcon(icon(QStringLiteral("visOnBlue.png")));
    r.visBtn->setIconSize(QSize(tier.eyeIcon, tier.eyeIcon));
    r.colorBtn = new newCurveColorBtn(key, row);
    r.colorBtn->setIcon(icon(colorIconArray.at(colour - 1)));
    r.colorBtn->setIconSize(QSize(tier.rowButtonIcon, tier.rowButtonIcon));
    r.styleBtn = new newCurveStyleBtn(key, row);
    r.styleBtn->setIcon(icon(styleIconArray.at(pen - 1)));
    r.styleBtn->setIconSize(QSize(tier.rowButtonIcon, tier.rowButtonIcon));
    r.xBtn = new newCurveXBtn(key, row);
    r.xBtn->setIcon(icon(QStringLiteral("XBtnBlue.png")));
    r.xBtn->setIconSize(QSize(24, 24));
    for (QPushButton* b : std::initializer_list<QPushButton*>{r.visBtn, r.colorBtn, r.styleBtn, r.xBtn}) {
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        line->addWidget(b);
    }

    // Connected after setText, so filling in the initial name does not call legendLabelChanged.
    connect(r.nameField, &QLineEdit::textChanged, this, &graphWidget::legendLabelChanged);
    connect(r.visBtn, &QPushButton::clicked, this, &graphWidget::visChange);
    connect(r.colorBtn, &QPushButton::clicked, this, &graphWidget::colorPopup);
    connect(r.styleBtn, &QPushButton::clicked, this, &graphWidget::stylePopup);
    connect(r.xBtn, &QPushButton::clicked, this, &graphWidget::removeCurve);

    // The row goes to the end of the list. The order of list items has to match the order of
    // curveKeys, because removeCurve takes an item out by the position that curveKeys reports.
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(100, 60));
    curveList->addItem(item);
    curveList->setItemWidget(item, row);
    curveRows.insert(key, r);
}

void graphWidget::removeCurve() {
    guarded([&] {
        auto* b = qobject_cast<newCurveXBtn*>(sender());
        if (!b)
            return;
        // Copied out first, as the button belongs to the row that is about to go; the steps below
        // use the key and no longer the button.
        const int key = b->curveIndex;
        // Removes the key and tells where its row stood. A key that is already gone gives a
        // negative position, and nothing else is touched.
        const int position = curveKeys.remove(key);
        if (position < 0)
            return;
        curveRows.remove(key);
        // takeItem hands the item to the caller, so it has to be deleted here.
        delete curveList->takeItem(position);
        const int rows = curveKeys.rows();
        curveList->setFixedHeight(fc::graph::curveListHeightAfterRemove(rows, curveList->height()));
        // The place in the canvas's lists is looked up separately from the row's position in the
        // list.
        const int i = plotIndexOfKey(key);
        if (i >= 0) {
            // The highlight is corrected while i still names the curve being removed; after the
            // removal the same index belongs to its successor.
            fixHighlightForRemoval(i);
            removeCurveEntries(i);
        }
        updateLegendHeight();
        pGraph->update();
    });
}

void graphWidget::visChange() {
    guarded([&] {
        auto* b = qobject_cast<newCurveVisBtn*>(sender());
        if (!b)
            return;
        const int i = plotIndexOfKey(b->curveIndex);
        if (i >= 0) {
            // Qt has already toggled the button when clicked arrives, so isChecked is the new
            // state. The curve keeps its data and its place in every list, and showing it again
            // needs no reload.
            pGraph->lineVisabilityArray[i] = b->isChecked();
            b->setIcon(
                icon(b->isChecked() ? QStringLiteral("visOnBlue.png") : QStringLiteral("visOffGray.png")));
        }
        updateLegendHeight();
        pGraph->update();
    });
}

void graphWidget::legendLabelChanged(const QString& text) {
    guarded([&] {
        auto* e = qobject_cast<newCurveLE*>(sender());
        if (!e)
            return;
        const int i = plotIndexOfKey(e->curveIndex);
        // Renaming changes the legend text alone; the legend's width is not estimated again here.
        if (i >= 0)
            pGraph->p_legendArray[i] = text;
        pGraph->update();
    });
}

// Empties the canvas, the reference spectra's switches, the curve list and the function results in
// one go. The canvas's lists, curveRows, curveKeys and the list widget have to be emptied
// together, or a row would point at a curve that is gone.
void graphWidget::p_clearBtnClicked() {
    guarded([&] {
        popupGraph& g = *pGraph;
        fc::graph::clearCurves(g);
        // Back to the starting size. As refreshLegendSize never narrows the legend, the width of
        // the longest old name would otherwise stay.
        g.legendHeight = 20;
        g.legendWidth = 200;
        clearHighlight(false);
        g.update();

        // setChecked does not emit clicked, so the icons and the two canvas flags below are set
        // here as well.
        for (QPushButton* eye : {ASTM_DNI_VisBtn, ASTM_GTI_VisBtn}) {
            eye->setChecked(false);
            eye->setIcon(icon(QStringLiteral("visOffGray.png")));
        }
        g.ASTM_DNI = false;
        g.ASTM_GTI = false;
        g.titlesManualFlag = false;

        curveList->clear();
        curveList->setFixedHeight(fc::graph::kEmptyCurveListHeight);
        curveRows.clear();
        curveKeys.clear();
        // The result list can be null, in which case there is nothing to clear.
        if (functionResultList)
            clearFunctionResults();
    });
}

// ---- Popups

void graphWidget::showPopup(QWidget* popup, QRect place) {
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, desktopWidth, desktopHeight);
    // The popup's content may ask for more room than the formula gives; grow, never shrink.
    place.setSize(place.size().expandedTo(popup->sizeHint()));
    // Moved onto the screen after the size is final, because a popup that grew could otherwise
    // reach past the edge. A 100 by 60 place with a hint of 130 by 50 becomes 130 by 60.
    popup->setGeometry(fc::graph::keptOnScreen(place, area));
    popup->show();
    activePopup = popup;
}

namespace {
QWidget* popupFrame(QWidget* parent, const QString& name) {
    auto* popup = new QFrame(parent, Qt::Popup | Qt::FramelessWindowHint);
    // Closing the popup also destroys it, whether a choice or a click outside closes it, so each
    // opening builds a new one.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(name);
    // The border is tied to the object name, so it applies to the frame and not to the buttons
    // inside it.
    popup->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid " FC_RULE "; }"
                                        "QPushButton { border: none; background: transparent; padding: 0; }"
                                        "QPushButton:hover { background: " FC_TINT_HOVER "; }")
                             .arg(name));
    return popup;
}

// One choice of a popup: a borderless button showing `icon` at the popup-square size.
QPushButton* choiceButton(QWidget* popup, const QString& name, const QIcon& icon, int square, QSize size) {
    auto* b = new QPushButton(popup);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(square, square));
    b->setFixedSize(size);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

// Works out what the pressed button belongs to, stores that in popupTarget_ and popupIndex_ for
// the later choice, and returns where the popup goes. It tries the reference spectra by object
// name, then curve rows, then the dialog's variable rows by button class. A button that fits none,
// or is of the other kind, gives no place and leaves the stored target as it was.
std::optional<QRect> graphWidget::aimPopup(QObject* s, fc::graph::PopupKind kind) {
    if (!s)
        return std::nullopt;
    const bool colour = kind == fc::graph::PopupKind::Colour;
    const QString button = colour ? QStringLiteral("ColorBtn") : QStringLiteral("StyleBtn");
    const QString name = s->objectName();
    // For the colour kind this matches "ASTM_DNI_ColorBtn" and "ASTM_GTI_ColorBtn". popupIndex_ is
    // not set here, as a reference has no key.
    if (name == QStringLiteral("ASTM_DNI_") + button || name == QStringLiteral("ASTM_GTI_") + button) {
        popupTarget_ = name.startsWith(QLatin1String("ASTM_DNI")) ? PopupTarget::ReferenceDNI
                                                                  : PopupTarget::ReferenceGTI;
        return fc::graph::referencePopupRect(kind, desktopWidth, desktopHeight, frameHeight,
                                             static_cast<QWidget*>(s)->parentWidget()->y(), tier.popupSquare);
    }
    int key = -1;
    if (auto* c = qobject_cast<newCurveColorBtn*>(s); c && colour)
        key = c->curveIndex;
    else if (auto* st = qobject_cast<newCurveStyleBtn*>(s); st && !colour)
        key = st->curveIndex;
    if (key >= 0) {
        popupTarget_ = PopupTarget::Curve;
        popupIndex_ = key;
        const QScrollBar* bar = curveList->verticalScrollBar();
        // The scrolled share of the list's whole length. A range of 0 to 150 with a page of 100
        // gives a span of 250, so a value of 50 means 0.2. An empty span counts as not scrolled,
        // which avoids dividing by zero.
        const double span = bar->maximum() - bar->minimum() + bar->pageStep();
        return fc::graph::curvePopupRect(kind, desktopWidth, desktopHeight, frameHeight, curveList->y(),
                                         curveKeys.listPosition(key), curveKeys.rows(),
                                         span > 0 ? bar->value() / span : 0.0, tier.popupSquare);
    }
    int variable = -1;
    if (auto* c = qobject_cast<newVariableColorBtn*>(s); c && colour)
        variable = c->variableIndex;
    else if (auto* st = qobject_cast<newVariableStyleBtn*>(s); st && !colour)
        variable = st->variableIndex;
    if (variable < 0)
        return std::nullopt;
    popupTarget_ = PopupTarget::Variable;
    // Here the index is the variable's number in the dialog and not a curve key; popupTarget_
    // tells the two apart.
    popupIndex_ = variable;
    return fc::graph::variablePopupRect(kind, desktopWidth, newCurveDialog->variableList->y(), variable,
                                        tier.popupSquare, fc::textTransfer());
}

void graphWidget::colorPopup() {
    // sender() holds just while a slot runs for a signal, so it is read here and passed on.
    colorPopupFor(sender());
}

void graphWidget::stylePopup() {
    stylePopupFor(sender());
}

void graphWidget::colorPopupFor(QObject* button) {
    // Sets the target as well as the place, so it must run before a choice can be clicked; the
    // handlers below rely on it.
    const std::optional<QRect> place = aimPopup(button, fc::graph::PopupKind::Colour);
    if (!place)
        return;
    QWidget* popup = popupFrame(this, QStringLiteral("colorPopup"));
    auto* grid = new QGridLayout(popup);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    for (int n = 1; n <= 12; ++n) {
        auto* b = choiceButton(popup, QStringLiteral("colorChoice%1").arg(n),
                               icon(QStringLiteral("ColorSquare%1Large.png").arg(n)), tier.popupSquare,
                               QSize(tier.popupSquare + 4, tier.popupSquare + 4));
        // Four to a row: choice 7 lands in row 1, column 2, both counted from 0.
        grid->addWidget(b, (n - 1) / 4, (n - 1) % 4);
        // Variables are changed in the dialog; curves and reference spectra both go through
        // curveColorChange, which tells them apart.
        connect(b, &QPushButton::clicked, this, [this, n, popup] {
            if (popupTarget_ == PopupTarget::Variable)
                variableColorChange(n);
            else
                curveColorChange(n);
            popup->close();
        });
    }
    // Shown after all choices are in, because showPopup sizes the popup by its content.
    showPopup(popup, *place);
}

void graphWidget::stylePopupFor(QObject* button) {
    const std::optional<QRect> place = aimPopup(button, fc::graph::PopupKind::Style);
    if (!place)
        return;
    QWidget* popup = popupFrame(this, QStringLiteral("stylePopup"));
    auto* row = new QHBoxLayout(popup);
    row->setContentsMargins(5, 3, 5, 3);
    row->setSpacing(5);
    for (int n = 1; n <= 3; ++n) {
        // The choices use the same icons as the rows, so styleIconArray needs at least three
        // entries.
        auto* b = choiceButton(popup, QStringLiteral("styleChoice%1").arg(n), icon(styleIconArray.at(n - 1)),
                               tier.popupSquare, QSize(tier.popupSquare + 10, tier.popupSquare + 4));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, n, popup] {
            if (popupTarget_ == PopupTarget::Variable) {
                // A variable row's style popup stays open until the next click outside it.
                variableStyleChange(n);
                return;
            }
            curveStyleChange(n);
            popup->close();
        });
    }
    showPopup(popup, *place);
}

// Gives the name by which the reference functions know the target. For a curve or a variable it is
// empty, and the callers then go on to the curve's row.
QString graphWidget::popupReference() const {
    switch (popupTarget_) {
    case PopupTarget::ReferenceDNI:
        return QStringLiteral("ASTM_DNI");
    case PopupTarget::ReferenceGTI:
        return QStringLiteral("ASTM_GTI");
    default:
        return {};
    }
}

// Shared by the colour and the style change: button picks which of the row's buttons gets the new
// icon. It returns the curve's plot index, or -1 when no row has the stored key, so the caller
// leaves the canvas alone.
int graphWidget::markPopupRow(QPushButton* (*button)(const CurveRow&), const QIcon& mark) {
    const auto row = curveRows.constFind(popupIndex_);
    if (row == curveRows.constEnd())
        return -1;
    button(*row)->setIcon(mark);
    return plotIndexOfKey(popupIndex_);
}

void graphWidget::curveColorChange(int n) {
    guarded([&] {
        // Choices count from 1. The popup has a fixed number of squares, so a choice beyond the
        // end of colorArray is ignored instead of reading outside it.
        if (n < 1 || n > colorArray.size())
            return;
        if (const QString reference = popupReference(); !reference.isEmpty()) {
            recolourReference(reference, n);
            return;
        }
        // The row's icon changes first and the canvas follows if it still has the curve. Choice 3
        // uses entry 2 of both the icon and the colour list, so these must stay in the same order.
        const int i = markPopupRow([](const CurveRow& r) -> QPushButton* { return r.colorBtn; },
                                   icon(colorIconArray.at(n - 1)));
        if (i >= 0) {
            pGraph->p_legendColor[i] = colorArray.at(n - 1);
            pGraph->update();
        }
    });
}

void graphWidget::curveStyleChange(int n) {
    guarded([&] {
        // The same steps as for a colour, with the range taken from styleArray.
        if (n < 1 || n > styleArray.size())
            return;
        if (const QString reference = popupReference(); !reference.isEmpty()) {
            restyleReference(reference, n);
            return;
        }
        const int i = markPopupRow([](const CurveRow& r) -> QPushButton* { return r.styleBtn; },
                                   icon(styleIconArray.at(n - 1)));
        if (i >= 0) {
            pGraph->p_legendStyle[i] = styleArray.at(n - 1);
            pGraph->update();
        }
    });
}

void graphWidget::variableColorChange(int n) {
    // popupIndex_ holds a variable's number here, because the popup handlers call this just when
    // the target is a variable.
    guarded([&] { newCurveDialog->setVariableColour(popupIndex_, n); });
}

void graphWidget::variableStyleChange(int n) {
    guarded([&] { newCurveDialog->setVariableStyle(popupIndex_, n); });
}
