// The FUNCTIONS tab: band-integrated irradiance of one curve (total, PAR 400-700 nm, or a custom band),
// its average photon energy and its PPFD, listed with their units. Station operators compute these more
// often than anything else from a spectrum.
#include "graph/data_vis_graph_widget.h"

#include "base/failure.h"
#include "graph/customWidgetClasses.h"
#include "graph/graphui.h"
#include "widgets/modalbackdrop.h"
#include "widgets/palette.h"
#include "widgets/stackedwidget.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using fc::graph::guarded;
// Shared by the panel's construction and clearFunctionResults, so a cleared list goes back to the
// height it started with.
constexpr int kEmptyResultListHeight = 20;
// The 18 px radius is half of the 36 px height set in buildIntegrationDialog, which makes the
// button ends fully round. Change the two together.
const QString kOutlineButton = QStringLiteral("QPushButton { background: white; color: " FC_BLUE
                                              "; border: 1px solid " FC_BLUE "; border-radius: 18px;"
                                              " font-weight: 600; padding: 0 18px; }"
                                              "QPushButton:hover { background: " FC_TINT_HOVER "; }");
const QString kFieldStyle = QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid " FC_FIELD_LINE
                                           "; color: " FC_BLUE "; font-weight: 600;"
                                           " padding: 4px 5px 5px 5px; background: white; }");
// This has no selector and replaces the whole sheet of a field when it is set. Setting kFieldStyle
// again is therefore enough to remove the red border.
const QString kFieldErrorStyle = QStringLiteral("border: 1px solid red;");
} // namespace

// Builds the tab with the result list on top, one button for each kind of calculation below it and
// CLEAR at the bottom. The layout uses the gaps in tier, so the constructor must have set tier
// before this runs.
QWidget* graphWidget::buildFunctionsPanel() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("functionsTab"));
    tab->setAttribute(Qt::WA_StyledBackground, true);
    // The rule selects the tab by its object name, so the white background is not passed on to the
    // child widgets as an unqualified rule would be.
    tab->setStyleSheet(QStringLiteral("#functionsTab { background: white; }"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(tier.mediumGap, tier.largeGap, tier.mediumGap, tier.largeGap);
    column->setSpacing(tier.smallGap);
    auto* heading = new QLabel(QStringLiteral("CURRENT FUNCTIONS(S)"), tab);
    heading->setStyleSheet(QStringLiteral("color: " FC_MENU_BLUE "; font-weight: 500; font-size: 15px;"));
    column->addWidget(heading);
    functionResultList = new QListWidget(tab);
    functionResultList->setObjectName(QStringLiteral("functionResultList"));
    functionResultList->setFixedHeight(kEmptyResultListHeight);
    functionResultList->setFrameShape(QFrame::NoFrame);
    functionResultList->setStyleSheet(QStringLiteral("QListWidget { border: none; color: " FC_BLUE
                                                     "; font-weight: 500; font-size: 14px; }"));
    column->addWidget(functionResultList);
    auto* integrate =
        fc::graph::blueButton(QStringLiteral("INTEGRATION"), QStringLiteral("integrationBtn"), 150, tab);
    column->addWidget(integrate, 0, Qt::AlignHCenter);
    auto* ape =
        fc::graph::blueButton(QStringLiteral("AVERAGE PHOTON ENERGY"), QStringLiteral("apeBtn"), 220, tab);
    column->addWidget(ape, 0, Qt::AlignHCenter);
    auto* ppfd = fc::graph::blueButton(QStringLiteral("PPFD"), QStringLiteral("ppfdBtn"), 150, tab);
    ppfd->setToolTip(QStringLiteral("Photosynthetic photon flux density, 400-700 nm"));
    column->addWidget(ppfd, 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("CLEAR"), tab);
    clear->setObjectName(QStringLiteral("functionsClearBtn"));
    clear->setIcon(icon(QStringLiteral("XBtnBlue.png")));
    clear->setIconSize(QSize(24, 24));
    // Right-to-left layout puts the icon after the text.
    clear->setLayoutDirection(Qt::RightToLeft);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: " FC_BLUE
                                        "; font-weight: 500; }"));
    column->addWidget(clear, 0, Qt::AlignLeft);
    connect(integrate, &QPushButton::clicked, this, &graphWidget::integrationBtn_Clicked);
    // The numbers are page positions in the dialog's stack: 0 is the choice page, 1 to 3 are the
    // integrals, 4 is the average photon energy and 5 is PPFD. They depend on the order of the
    // screens array in buildIntegrationDialog.
    connect(ape, &QPushButton::clicked, this, [this] { openFunctionsDialog(4); });
    connect(ppfd, &QPushButton::clicked, this, [this] { openFunctionsDialog(5); });
    connect(clear, &QPushButton::clicked, this, &graphWidget::functionsClearBtn_Clicked);
    return tab;
}

// Builds a complete dialog and points integrationStack at its pages, without showing it or
// choosing a page. openFunctionsDialog calls it for every opening, so the curve names are those in
// the name fields at that moment.
QDialog* graphWidget::buildIntegrationDialog() {
    auto* dialog = new QDialog(this, Qt::Tool | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("integrationDialog"));
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_StyledBackground, true);
    dialog->setStyleSheet(
        QStringLiteral("#integrationDialog { background: white; border: 1px solid " FC_RULE "; }"));
    dialog->setFixedSize(fc::screenTierFor(desktopWidth) == fc::ScreenTier::Wide ? QSize(560, 480)
                                                                                 : QSize(480, 430));
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    integrationStack = new integrationStackedWidget(dialog);
    integrationStack->setStyleSheet(QStringLiteral("background: white;"));
    outer->addWidget(integrationStack);

    auto title = [](const QString& text, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setAlignment(Qt::AlignHCenter);
        l->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: " FC_TEXT ";"));
        return l;
    };
    auto cancelButton = [&](QWidget* parent) {
        auto* b = new QPushButton(QStringLiteral("Cancel"), parent);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(fc::graph::kTextButtonStyle);
        // The window has no frame and so no close button of its own. Every page therefore gets a
        // Cancel button that rejects the dialog.
        connect(b, &QPushButton::clicked, dialog, &QDialog::reject);
        return b;
    };
    // The curves by the texts of their name fields, in row order.
    QStringList names;
    // The order matters: the row picked in a list goes to integrateCurve or photonQuantityOfCurve
    // as a position in these same keys. Sorting or filtering the names here would select a
    // different curve.
    for (int key : curveKeys.keys())
        names << curveRows.value(key).nameField->text();

    auto* initial = new QWidget;
    {
        auto* col = new QVBoxLayout(initial);
        col->setContentsMargins(40, 40, 40, 30);
        col->setSpacing(14);
        col->addWidget(title(QStringLiteral("Choose Integration:"), initial));
        col->addSpacing(10);
        const QString captions[] = {QStringLiteral("TOTAL SPECTRAL INTEGRATION"),
                                    QStringLiteral("  PHOTOSYNTHETICALLY ACTIVE RADIATION  "),
                                    QStringLiteral("CUSTOM INTEGRATION")};
        // The choice page is page 0, so button s opens page s + 1. For example, the third button
        // has s = 2 and opens page 3, the custom band.
        for (int s = 0; s < 3; ++s) {
            auto* b = new QPushButton(captions[s], initial);
            b->setObjectName(QStringLiteral("integrationChoice%1").arg(s + 1));
            b->setFixedHeight(36);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(kOutlineButton);
            col->addWidget(b);
            connect(b, &QPushButton::clicked, integrationStack,
                    [this, s] { integrationStack->setCurrentIndex(s + 1); });
        }
        col->addStretch(1);
        col->addWidget(cancelButton(initial), 0, Qt::AlignHCenter);
    }
    integrationStack->addWidget(initial);

    // Describes one page behind the choice page. When photons is set, band and caption are not
    // used for the result; when custom is set, band is replaced by what the user types.
    struct Screen {
        fc::graph::Band band;
        QString caption;
        bool custom;
        std::optional<PhotonQuantity> photons; // a photon quantity instead of a band integral
    };
    // Pages are added in this order after the choice page, so entry k becomes page k + 1. A new
    // entry in the middle would shift the fixed numbers 4 and 5 used by the panel's buttons.
    const Screen screens[] = {{fc::graph::kTotalBand, QStringLiteral("Total Integration:\t"), false, {}},
                              {fc::graph::kParBand, QStringLiteral("PAR:\t"), false, {}},
                              {{}, QStringLiteral("Custom Integration:\t"), true, {}},
                              {{}, QString(), false, PhotonQuantity::AveragePhotonEnergy},
                              {{}, QString(), false, PhotonQuantity::Ppfd}};
    for (const Screen& s : screens) {
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(40, 30, 40, 30);
        col->setSpacing(12);
        col->addWidget(title(QStringLiteral("Choose Curve:"), page));
        auto* list = new QListWidget(page);
        list->setObjectName(QStringLiteral("integrationCurveList"));
        list->addItems(names);
        list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid " FC_RULE "; font-size: 14px; }"
                                           "QListWidget::item { padding: 4px; }"
                                           "QListWidget::item:selected { background: " FC_BLUE
                                           "; color: white; }"));
        // The first curve is preselected so that Select works at once. Without curves the current
        // row stays -1, which the Select handler checks for.
        if (!names.isEmpty())
            list->setCurrentRow(0);
        col->addWidget(list, 1);
        // These stay null on pages without a custom band, so the Select handler may use them only
        // when s.custom is set.
        QLineEdit* lower = nullptr;
        QLineEdit* upper = nullptr;
        if (s.custom) {
            auto* band = new QHBoxLayout;
            lower = new QLineEdit(page);
            upper = new QLineEdit(page);
            lower->setObjectName(QStringLiteral("customLowerInput"));
            upper->setObjectName(QStringLiteral("customUpperInput"));
            lower->setPlaceholderText(QStringLiteral("400"));
            upper->setPlaceholderText(QStringLiteral("700"));
            for (QLineEdit* e : {lower, upper}) {
                e->setStyleSheet(kFieldStyle);
                // A field being corrected is no longer shown as wrong.
                connect(e, &QLineEdit::textEdited, e, [e] { e->setStyleSheet(kFieldStyle); });
            }
            band->addWidget(new QLabel(QStringLiteral("From (nm):"), page));
            band->addWidget(lower);
            band->addWidget(new QLabel(QStringLiteral(" to "), page));
            band->addWidget(upper);
            col->addLayout(band);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cancelButton(page));
        buttons->addStretch(1);
        auto* select = fc::graph::blueButton(QStringLiteral("Select"), QStringLiteral("integrationSelectBtn"),
                                             150, page);
        buttons->addWidget(select);
        col->addLayout(buttons);
        // Enter, in the list or in a range field, is Select on the screen that is shown.
        connect(integrationStack, &QStackedWidget::currentChanged, select, [this, select, page](int shown) {
            select->setDefault(integrationStack->indexOf(page) == shown);
        });
        // The entry s is captured by value because the screens array is gone by the time the
        // button is clicked.
        connect(select, &QPushButton::clicked, this, [this, s, list, lower, upper, dialog] {
            guarded([&] {
                fc::graph::Band band = s.band;
                if (s.custom) {
                    const auto custom = fc::graph::customBand(lower->text(), upper->text());
                    // Without a usable band both fields are emptied and marked, even if one of
                    // them was fine, and the dialog stays open for another try. clear() does not
                    // emit textEdited, so it does not trigger the handler that removes the red
                    // border.
                    if (!custom) {
                        for (QLineEdit* e : {lower, upper}) {
                            e->clear();
                            e->setStyleSheet(kFieldErrorStyle);
                        }
                        return;
                    }
                    band = *custom;
                }
                // With no row chosen nothing is calculated and the dialog stays open.
                if (list->currentRow() < 0)
                    return;
                if (s.photons)
                    photonQuantityOfCurve(list->currentRow(), *s.photons);
                else
                    integrateCurve(list->currentRow(), band, s.caption);
                // Accepting comes last, so an exception from the calculation skips it and the
                // dialog is not closed as if a result had been added.
                dialog->accept();
            });
        });
        integrationStack->addWidget(page);
    }
    return dialog;
}

void graphWidget::integrationBtn_Clicked() {
    openFunctionsDialog(0);
}

// Opens the dialog on the given page and blocks until it is closed. Page 0 lets the user choose an
// integral, while 4 and 5 lead straight to a photon quantity.
void graphWidget::openFunctionsDialog(int screen) {
    guarded([&] {
        // Closing the dialog does not delete it, so the previous one is released here. deleteLater
        // puts the deletion off until the event loop runs.
        if (integrationDialog)
            integrationDialog->deleteLater();
        QDialog* dialog = buildIntegrationDialog();
        integrationDialog = dialog;
        // The page is set after the build because the currentChanged handlers need all pages in
        // the stack to find the default button.
        integrationStack->setCurrentIndex(screen);
        // The backdrop and the position must be in place before exec, which does not return while
        // the dialog is open.
        fc::ModalBackdrop::showUnder(dialog, QStringLiteral("integrationBackdrop"));
        fc::graph::centreOnScreen(dialog, QSize(desktopWidth, desktopHeight));
        dialog->exec();
    });
}

// Integrates one listed curve over the band, adds the result line and records the band in the
// canvas's lists. A position outside the rows, or a key without a plotted curve, ends the call
// without a result.
void graphWidget::integrateCurve(int listPosition, fc::graph::Band band, const QString& caption) {
    // The dialog lists the curve rows; reference spectra among the curves must not shift the choice.
    if (listPosition < 0 || listPosition >= curveKeys.rows())
        return;
    // The row position is turned into a key and the key into a plot index. If a reference spectrum
    // holds plot index 0 and the first row's curve index 1, position 0 leads to index 1.
    const int i = plotIndexOfKey(curveKeys.keys().at(listPosition));
    if (i < 0)
        return;
    popupGraph& g = *pGraph;
    const double area = fc::graph::bandIntegral(g.p_graphx.at(i), g.p_graphy.at(i), band);
    // The curve's y title is the unit its values are in (the files' and the reference table's own).
    const fc::SpectralUnit unit = fc::spectralUnitOf(g.p_yTitleArray.value(i));
    addFunctionResult(fc::graph::integrationResultText(caption, area, unit));
    // The three lists must already have an entry for i, since indexing does not extend them. A
    // second integration of the same curve overwrites its recorded band, while the result list
    // keeps both lines.
    g.integrationArray[i] = true;
    g.integrationRangeArray[i] = {band.lower, band.upper};
    g.integrationStyleArray[i] = Qt::SolidLine;
}

// Finds the curve in the same way as integrateCurve, but adds only a result line: no band is
// recorded, so the canvas is read and not changed.
void graphWidget::photonQuantityOfCurve(int listPosition, PhotonQuantity quantity) {
    if (listPosition < 0 || listPosition >= curveKeys.rows())
        return;
    const int i = plotIndexOfKey(curveKeys.keys().at(listPosition));
    if (i < 0)
        return;
    const popupGraph& g = *pGraph;
    const QStringList& xs = g.p_graphx.at(i);
    const QStringList& ys = g.p_graphy.at(i);
    // PPFD also needs the unit of the values, taken from the curve's y title; the photon energy
    // text is made from x and y alone.
    addFunctionResult(quantity == PhotonQuantity::AveragePhotonEnergy
                          ? fc::graph::apeResultText(xs, ys)
                          : fc::graph::ppfdResultText(xs, ys, fc::spectralUnitOf(g.p_yTitleArray.value(i))));
}

void graphWidget::addFunctionResult(const QString& line) {
    functionResultList->addItem(line);
    const int entries = functionResultList->count();
    // The list grows with its first four entries and then keeps its height. On a wide screen one
    // entry gives 2 * 35 = 70 px and four give 5 * 35 = 175 px; a fifth leaves it at 175.
    if (entries < 5) {
        // This local tier is the screen class and hides the member tier, which holds the layout
        // measures.
        const fc::ScreenTier tier = fc::screenTierFor(desktopWidth);
        const int rowHeight = tier == fc::ScreenTier::Wide ? 35 : tier == fc::ScreenTier::Large ? 30 : 28;
        functionResultList->setFixedHeight((entries + 1) * rowHeight);
    }
}

// Empties the displayed list only. The bands recorded on the canvas are reset separately in
// functionsClearBtn_Clicked.
void graphWidget::clearFunctionResults() {
    functionResultList->clear();
    functionResultList->setFixedHeight(kEmptyResultListHeight);
}

void graphWidget::functionsClearBtn_Clicked() {
    guarded([&] {
        clearFunctionResults();
        popupGraph& g = *pGraph;
        // The entries are reset in place, so the lists keep their lengths and stay aligned with
        // the curves. The loop runs over integrationArray, so the other two lists must be at least
        // as long.
        for (int i = 0; i < g.integrationArray.size(); ++i) {
            g.integrationArray[i] = false;
            g.integrationRangeArray[i] = {0.0, 0.0};
            g.integrationStyleArray[i] = Qt::SolidLine;
        }
    });
}
