// The ASTM G173-03 reference spectra laid over the measured curves. A shown spectrum is one curve of the
// plot model carrying the key text "N/A"; that, with its legend text, tells it apart from a file curve
// whose name field was edited to read "ASTM_DNI" or "ASTM_GTI".
#include "graph/data_vis_graph_widget.h"

#include "base/failure.h"
#include "graph/graphui.h"
#include "logic/ASTM_Standards.h"

#include <QPushButton>

namespace {
using fc::graph::guarded;
const QString kDni = QStringLiteral("ASTM_DNI");
} // namespace

// A negative result means that the spectrum is not shown. The index is looked up afresh for each
// use, because adding or removing curves can shift it.
int graphWidget::referenceIndex(const QString& legend) const {
    return fc::referenceCurveIndex(pGraph->p_legendArray, pGraph->curveListIndexArray, legend);
}

void graphWidget::ASTM_DNI_Checked(bool checked) {
    guarded([&] { referenceChecked(kDni, checked); });
}

void graphWidget::ASTM_GTI_Checked(bool checked) {
    guarded([&] { referenceChecked(QStringLiteral("ASTM_GTI"), checked); });
}

// Shows or hides one spectrum. Any legend other than kDni is treated as the GTI one, here and in
// the two methods below.
void graphWidget::referenceChecked(const QString& legend, bool checked) {
    const bool dni = legend == kDni;
    QPushButton* eye = dni ? ASTM_DNI_VisBtn : ASTM_GTI_VisBtn;
    bool& shownFlag = dni ? pGraph->ASTM_DNI : pGraph->ASTM_GTI;
    if (checked) {
        shownFlag = true;
        // Keeps a spectrum that is already shown from being added a second time.
        if (referenceIndex(legend) < 0)
            appendCurveEntries(ASTM_Standards::wvlgthArray(),
                               dni ? ASTM_Standards::g173_DNI() : ASTM_Standards::g173_GTI37(), legend,
                               dni ? ASTM_DNI_SelectedColor : ASTM_GTI_SelectedColor,
                               dni ? ASTM_DNI_SelectedStyle : ASTM_GTI_SelectedStyle,
                               QVariant(fc::referenceCurveKey()));
        eye->setIcon(icon(QStringLiteral("visOnBlue.png")));
    } else {
        shownFlag = false;
        const int i = referenceIndex(legend);
        if (i >= 0) {
            // The highlight has to be put right first, while i still names the curve about to go.
            fixHighlightForRemoval(i);
            removeCurveEntries(i);
        }
        eye->setIcon(icon(QStringLiteral("visOffGray.png")));
    }
    // The number of curves may have changed, so the legend is measured again before the repaint.
    updateLegendHeight();
    pGraph->update();
}

// n counts from 1: n = 1 takes entry 0 of the colour and icon lists, and n = 0 would ask for entry
// -1. The choice is stored even while the spectrum is hidden, and referenceChecked uses it when
// the curve is next added.
void graphWidget::recolourReference(const QString& legend, int n) {
    const bool dni = legend == kDni;
    const QColor colour = colorArray.at(n - 1);
    (dni ? ASTM_DNI_SelectedColor : ASTM_GTI_SelectedColor) = colour;
    (dni ? ASTM_DNI_ColorBtn : ASTM_GTI_ColorBtn)->setIcon(icon(colorIconArray.at(n - 1)));
    const int i = referenceIndex(legend);
    if (i >= 0) {
        pGraph->p_legendColor[i] = colour;
        pGraph->update();
    }
}

// Works like recolourReference, with the same count from 1, for the pen style.
void graphWidget::restyleReference(const QString& legend, int n) {
    const bool dni = legend == kDni;
    const Qt::PenStyle style = styleArray.at(n - 1);
    (dni ? ASTM_DNI_SelectedStyle : ASTM_GTI_SelectedStyle) = style;
    (dni ? ASTM_DNI_StyleBtn : ASTM_GTI_StyleBtn)->setIcon(icon(styleIconArray.at(n - 1)));
    // Only a shown spectrum has an entry in the plot model to change.
    const int i = referenceIndex(legend);
    if (i >= 0) {
        pGraph->p_legendStyle[i] = style;
        pGraph->update();
    }
}
