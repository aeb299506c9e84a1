// Curves from measurement files: the add-curve dialog (choose a file from the file dialog or the
// library, tick variables with their colours and styles) and the latest measurement at once.
#include "graph/data_vis_graph_widget.h"

#include "base/failure.h"
#include "graph/customWidgetClasses.h"
#include "graph/graphui.h"
#include "graph/librarymodel.h"
#include "instrument/datafiles.h"
#include "logic/datasources.h"
#include "widgets/modalbackdrop.h"
#include "widgets/palette.h"
#include "widgets/stackedwidget.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
using fc::graph::guarded;

// The first two lines of a measurement file: its date and its time.
std::pair<QString, QString> headLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fc::FileError(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const QString first = QString::fromLatin1(file.readLine()).trimmed();
    if (file.atEnd())
        throw fc::IndexError(QStringLiteral("%1 holds fewer than two lines").arg(path));
    const QString second = QString::fromLatin1(file.readLine()).trimmed();
    return {first, second};
}

// The date-time text of a latest file; unlike a file from the dialog, a latest file must have a date.
QString latestDateTime(const QString& path) {
    const auto [first, second] = headLines(path);
    const auto dateTime = fc::graph::dateTimeText(first, second);
    if (!dateTime)
        throw fc::ValueError(QStringLiteral("%1 has no valid date in its first line").arg(path));
    return *dateTime;
}

QPushButton* cancelButton(QWidget* parent, const QString& text, const QIcon& icon) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("cancelBtn"));
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setLayoutDirection(Qt::RightToLeft);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(fc::graph::kTextButtonStyle);
    return b;
}

// A dialog screen's column with its margins (left and right always 40 px).
QVBoxLayout* screenColumn(QWidget* screen, int top, int bottom, int spacing) {
    auto* col = new QVBoxLayout(screen);
    col->setContentsMargins(40, top, 40, bottom);
    if (spacing >= 0)
        col->setSpacing(spacing);
    return col;
}

// The foot of a dialog screen: Cancel on the left, the screen's action on the right.
QHBoxLayout* dialogFoot(QPushButton* cancel, QPushButton* action) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(action);
    return buttons;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignHCenter);
    l->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 600; color: #1F2D3A;"));
    return l;
}
} // namespace

QDialog* graphWidget::buildNewCurveDialog() {
    auto* dialog = new QDialog(this, Qt::Tool | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("newCurveDialog"));
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_StyledBackground, true);
    dialog->setStyleSheet(
        QStringLiteral("#newCurveDialog { background: white; border: 1px solid #DEDEDE; }"));
    // Tall enough for the five shadow band variables with room above the buttons.
    const QSize size = desktopWidth >= 1920   ? QSize(620, 560)
                       : desktopWidth >= 1600 ? QSize(560, 540)
                                              : QSize(500, 520);
    dialog->setFixedSize(size);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    newCurveStack = new newCurveStackedWidget(dialog);
    newCurveStack->setObjectName(QStringLiteral("newCurveStack"));
    newCurveStack->setStyleSheet(QStringLiteral("background: white;"));
    outer->addWidget(newCurveStack);

    // Screen 1: where the file comes from.
    auto* initial = new QWidget;
    {
        auto* col = screenColumn(initial, 50, 30, -1);
        col->addWidget(heading(QStringLiteral("Choose file:"), initial));
        col->addStretch(1);
        auto* choices = new QHBoxLayout;
        choices->addStretch(1);
        auto choice = [&](const QString& iconFile, const QString& caption, const QString& name) {
            auto* box = new QVBoxLayout;
            box->setSpacing(10);
            auto* b = new QPushButton(initial);
            b->setObjectName(name);
            b->setIcon(icon(iconFile));
            b->setIconSize(QSize(33, 25));
            b->setFixedSize(80, 64);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(
                QStringLiteral("QPushButton { border: none; background: #F2F8FD; border-radius: 8px; }"
                               "QPushButton:hover { background: #E0EFFB; }"));
            auto* text = new QLabel(caption, initial);
            text->setAlignment(Qt::AlignHCenter);
            text->setStyleSheet(QStringLiteral("font-size: 14px; color: " FC_BLUE ";"));
            box->addWidget(b, 0, Qt::AlignHCenter);
            box->addWidget(text);
            choices->addLayout(box);
            return b;
        };
        auto* folderBtn = choice(QStringLiteral("openFolder.png"), QStringLiteral("Import file"),
                                 QStringLiteral("chooseFileBtn"));
        choices->addSpacing(60);
        auto* libBtn = choice(QStringLiteral("listIconBlue.png"), QStringLiteral("File from library"),
                              QStringLiteral("libraryBtn"));
        choices->addStretch(1);
        col->addLayout(choices);
        col->addStretch(2);
        auto* cancel =
            cancelButton(initial, QStringLiteral("   Cancel"), icon(QStringLiteral("XBtnBlue.png")));
        col->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(folderBtn, &QPushButton::clicked, this, &graphWidget::chooseFileBtn_Clicked);
        connect(libBtn, &QPushButton::clicked, newCurveStack, &newCurveStackedWidget::setLibScreen);
        connect(cancel, &QPushButton::clicked, this, &graphWidget::closeNewLineWindow);
    }

    // Screen 2: the library.
    auto* library = new QWidget;
    {
        auto* col = screenColumn(library, 40, 30, 15);
        col->addWidget(heading(QStringLiteral("Choose Data File:"), library));
        libraryList = new QListView(library);
        libraryList->setObjectName(QStringLiteral("libraryList"));
        libraryList->setUniformItemSizes(true);
        libraryList->setLayoutMode(QListView::Batched);
        libraryList->setBatchSize(200);
        libraryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        libraryList->setSelectionMode(QAbstractItemView::SingleSelection);
        libraryList->setStyleSheet(
            QStringLiteral("QListView { border: 1px solid #DEDEDE; font-size: 14px; color: #1F2D3A; }"
                           "QListView::item { padding: 4px; } QListView::item:selected { background: " FC_BLUE
                           "; color: white; }"));
        libraryModel = new fc::graph::LibraryModel(libraryList);
        libraryList->setModel(libraryModel);
        col->addWidget(libraryList, 1);
        auto* cancel = cancelButton(library, QStringLiteral("Cancel"), QIcon());
        librarySelectBtn =
            fc::graph::blueButton(QStringLiteral("Select"), QStringLiteral("librarySelectBtn"), 150, library);
        col->addLayout(dialogFoot(cancel, librarySelectBtn));
        connect(cancel, &QPushButton::clicked, this, &graphWidget::closeNewLineWindow);
        connect(librarySelectBtn, &QPushButton::clicked, this, &graphWidget::newCurveLibSelected);
        connect(libraryList, &QListView::doubleClicked, this, &graphWidget::newCurveLibSelected);
    }

    // Screen 3: the variables of the chosen file.
    auto* variables = new QWidget;
    {
        auto* col = screenColumn(variables, 30, 30, 8);
        variableStatusImg = new QLabel(variables);
        variableStatusImg->setObjectName(QStringLiteral("variableStatusImg"));
        variableStatusImg->setAlignment(Qt::AlignHCenter);
        variableStatusImg->setPixmap(QPixmap(imagePath(QStringLiteral("doneCheck.png"))));
        variableStatusImg->setProperty("image", QStringLiteral("doneCheck.png"));
        variableStatusLbl = new QLabel(QStringLiteral("Name of the uploaded file"), variables);
        variableStatusLbl->setAlignment(Qt::AlignHCenter);
        variableStatusLbl->setStyleSheet(
            QStringLiteral("font-size: 16px; font-weight: 600; color: #1F2D3A;"));
        variableFileNameLbl = new QLabel(variables);
        variableFileNameLbl->setAlignment(Qt::AlignHCenter);
        variableFileNameLbl->setStyleSheet(QStringLiteral("font-size: 12px; color: #707070;"));
        variableHeadingLbl = new QLabel(QStringLiteral("Select Variables:"), variables);
        variableHeadingLbl->setStyleSheet(
            QStringLiteral("color: #0055A3; font-weight: 600; font-size: 15px;"));
        variableList = new QListWidget(variables);
        variableList->setObjectName(QStringLiteral("variableList"));
        variableList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        variableList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        variableList->setSelectionMode(QAbstractItemView::NoSelection);
        variableList->setFocusPolicy(Qt::NoFocus);
        variableList->setStyleSheet(QStringLiteral("QListWidget { border: none; background: white; }"));
        variableList->setFixedHeight(40);
        col->addWidget(variableStatusImg);
        col->addWidget(variableStatusLbl);
        col->addWidget(variableFileNameLbl);
        col->addSpacing(15);
        col->addWidget(variableHeadingLbl);
        col->addWidget(variableList);
        col->addStretch(1);
        auto* cancel = cancelButton(variables, QStringLiteral("Cancel"), QIcon());
        doneBtn = fc::graph::blueButton(QStringLiteral("Done"), QStringLiteral("doneBtn"), 120, variables);
        col->addLayout(dialogFoot(cancel, doneBtn));
        connect(cancel, &QPushButton::clicked, this, &graphWidget::closeNewLineWindow);
        connect(doneBtn, &QPushButton::clicked, this, &graphWidget::addCurveBtnClicked);
    }

    newCurveStack->addWidget(initial);
    newCurveStack->addWidget(library);
    newCurveStack->addWidget(variables);
    return dialog;
}

void graphWidget::createNewLineBtn_Clicked() {
    guarded([&] {
        const auto names = fc::graph::listFolder(programDir.path(fc::datafiles::kSpectrumFolder));
        if (!names)
            throw fc::FileError(
                QStringLiteral("cannot list %1").arg(programDir.path(fc::datafiles::kSpectrumFolder)));
        if (newCurveDialog)
            newCurveDialog->deleteLater();
        if (newCurveBackdrop)
            newCurveBackdrop->deleteLater();
        clearVariableRows();
        variableLabelList.clear();

        QDialog* dialog = buildNewCurveDialog();
        libraryModel->setNames(*names);
        newCurveDialog = dialog;

        // The backdrop goes with the dialog, whatever closes it (Escape too).
        newCurveBackdrop = fc::ModalBackdrop::showUnder(dialog, QStringLiteral("newCurveBackdrop")).data();
        fc::graph::centreOnScreen(dialog, QSize(desktopWidth, desktopHeight));
        dialog->exec();
    });
}

void graphWidget::closeNewLineWindow() {
    if (newCurveDialog)
        newCurveDialog->done(QDialog::Rejected);
}

void graphWidget::chooseFileBtn_Clicked() {
    guarded([&] {
        const QString path =
            openFileDialog(this, QStringLiteral("Choose Data File"), programDir.path(QStringLiteral("Data")),
                           QStringLiteral("TXT Files (*.txt);;All Files (*)"));
        if (path.isEmpty()) {
            dataFilePath = QStringLiteral("N/A");
            return;
        }
        dataFilePath = path;
        newCurveStack->setVariableScreen();
        window()->activateWindow();
        if (newCurveBackdrop)
            newCurveBackdrop->activateWindow();
        if (newCurveDialog)
            newCurveDialog->activateWindow();
        fillVariableList(path);
    });
}

void graphWidget::newCurveLibSelected() {
    guarded([&] {
        const QStringList& names = libraryModel->names();
        if (names.isEmpty())
            return;
        const QModelIndex current = libraryList->currentIndex();
        const int row = current.isValid() ? current.row() : static_cast<int>(names.size()) - 1;
        dataFilePath = programDir.path(fc::datafiles::kSpectrumFolder) + QLatin1Char('/') + names.at(row);
        newCurveStack->setVariableScreen();
        fillVariableList(dataFilePath);
    });
}

void graphWidget::clearVariableRows() {
    variableListCBs.clear();
    variableListColorBtns.clear();
    variableListStyleBtns.clear();
    variableListSelectedColor.clear();
    variableListSelectedStyle.clear();
    variablesSelected.clear();
    variableIndex = 0;
}

void graphWidget::fillVariableList(const QString& path) {
    variableFileNameLbl->setText(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    variableList->clear();
    clearVariableRows();
    variableList->setFixedHeight(40);

    const fc::graph::FileKind kind = fc::graph::fileKind(path);
    variableLabelList = fc::graph::variableLabels(kind);
    if (kind == fc::graph::FileKind::Unknown) {
        variableStatusImg->setPixmap(QPixmap(imagePath(QStringLiteral("XBtnRed.png"))));
        variableStatusImg->setProperty("image", QStringLiteral("XBtnRed.png"));
        variableStatusLbl->setText(QStringLiteral("Did not recognize that data file type"));
        variableHeadingLbl->setText(QString());
        return;
    }
    variableStatusImg->setPixmap(QPixmap(imagePath(QStringLiteral("doneCheck.png"))));
    variableStatusImg->setProperty("image", QStringLiteral("doneCheck.png"));
    variableStatusLbl->setText(QStringLiteral("Name of the uploaded file"));
    variableHeadingLbl->setText(QStringLiteral("Select Variables:"));
    for (int v = 0; v < variableLabelList.size(); ++v)
        addVariableItem(variableLabelList.at(v), v);
}

void graphWidget::addVariableItem(const QString& label, int position) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 0, 4, 0);
    auto* box = new newVariableCB(label, position, row);
    const QString unticked = imagePath(QStringLiteral("lineUnselected.png"));
    const QString ticked = imagePath(QStringLiteral("lineSelected.png"));
    box->setStyleSheet(QStringLiteral("QCheckBox { font-size: 14px; color: #1F2D3A; spacing: 10px; }"
                                      "QCheckBox::indicator { width: 12px; height: 12px; }"
                                      "QCheckBox::indicator:unchecked { image: url(%1); }"
                                      "QCheckBox::indicator:checked { image: url(%2); }")
                           .arg(unticked, ticked));
    box->setCursor(Qt::PointingHandCursor);
    auto* style = new newVariableStyleBtn(position, row);
    style->setIcon(icon(styleIconArray.at(0)));
    style->setIconSize(QSize(tier.rowButtonIcon, tier.rowButtonIcon));
    auto* colour = new newVariableColorBtn(position, row);
    colour->setIcon(icon(colorIconArray.at(0)));
    colour->setIconSize(QSize(tier.rowButtonIcon, tier.rowButtonIcon));
    for (QPushButton* b : std::initializer_list<QPushButton*>{style, colour}) {
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
    }
    line->addWidget(box);
    line->addStretch(1);
    line->addWidget(style);
    line->addSpacing(30);
    line->addWidget(colour);

    connect(box, &QCheckBox::toggled, this, &graphWidget::variableChecked);
    connect(style, &QPushButton::clicked, this, &graphWidget::stylePopup);
    connect(colour, &QPushButton::clicked, this, &graphWidget::colorPopup);

    variableListCBs.append(box);
    variableListColorBtns.append(colour);
    variableListStyleBtns.append(style);
    variableListSelectedColor.append(colorArray.at(0));
    variableListSelectedStyle.append(styleArray.at(0));
    variablesSelected.append(false);

    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(100, 40));
    variableList->addItem(item);
    variableList->setItemWidget(item, row);
    if (variableList->count() < 5)
        variableList->setFixedHeight(40 * variableList->count() + 40);
    ++variableIndex;
}

void graphWidget::variableChecked(bool checked) {
    auto* box = qobject_cast<newVariableCB*>(sender());
    if (box && box->variableIndex < variablesSelected.size())
        variablesSelected[box->variableIndex] = checked;
}

void graphWidget::addCurveBtnClicked() {
    closeNewLineWindow();
    if (dataFilePath == QLatin1String("N/A"))
        return;
    guarded([&] {
        const QString path = dataFilePath;
        const fc::graph::FileKind kind = fc::graph::fileKind(path);
        for (int v = 0; v < variablesSelected.size(); ++v) {
            if (!variablesSelected.at(v))
                continue;
            const auto [first, second] = headLines(path);
            const QString dateTime =
                fc::graph::dateTimeText(first, second).value_or(fc::graph::dateUnknownText());
            fc::PlotColumn x, y;
            if (kind == fc::graph::FileKind::ShadowBand) {
                const auto columns = popupGraph::parse_rsboutputFile(path);
                if (!columns)
                    return; // the reader has logged why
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
            registerFileCurve(x, y, variableLabelList.at(v), dateTime, variableListSelectedColor.at(v),
                              variableListSelectedStyle.at(v), true);
            if (pGraph->p_graphx.size() == 1)
                autoscale();
        }
    });
}

void graphWidget::addLastMeasurementCurves(bool lastRunWithRSB) {
    guarded([&] {
        yAxesLabelInput->setText(QStringLiteral("Spectral Irradiance (W/m2/um)"));
        xAxesLabelInput->setText(QStringLiteral("Wavelength (nm)"));
        // Show a title that is longer than its field from its start, not its end.
        yAxesLabelInput->setCursorPosition(0);
        xAxesLabelInput->setCursorPosition(0);
        if (lastRunWithRSB) {
            const QString path = programDir.path(fc::datafiles::kLatestBand);
            const QString dateTime = latestDateTime(path);
            const auto columns = popupGraph::parse_rsboutputFile(path);
            if (!columns)
                return;
            registerFileCurve(columns->wavelength, columns->ghi, QStringLiteral("Latest GHI"), dateTime,
                              colorArray.at(0), Qt::SolidLine, false, legendCharWidth);
            registerFileCurve(columns->wavelength, columns->dhi, QStringLiteral("Latest DHI"), dateTime,
                              colorArray.at(1), Qt::DashLine, false, legendCharWidth);
            registerFileCurve(columns->wavelength, columns->dni, QStringLiteral("Latest DNI"), dateTime,
                              colorArray.at(2), Qt::DashLine, false, legendCharWidth);
        } else {
            const QString path = programDir.path(fc::datafiles::kLatestRaw);
            const QString dateTime = latestDateTime(path);
            const auto columns = popupGraph::p_parse_outputFile(path);
            if (!columns)
                return;
            registerFileCurve(columns->wavelength, columns->irradiance, QStringLiteral("Irradiance"),
                              dateTime, colorArray.at(0), Qt::SolidLine, false);
        }
        autoscale();
    });
}
