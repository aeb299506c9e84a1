// The add-curve dialog's three screens (where the file comes from, the library, the file's variables)
// and the state of one opening.
#include "graph/addcurvedialog.h"

#include "graph/customWidgetClasses.h"
#include "graph/graphui.h"
#include "graph/librarymodel.h"
#include "instrument/datafiles.h"
#include "logic/datasources.h"
#include "logic/screentiers.h"
#include "logic/spectrumreaders.h"
#include "widgets/modalbackdrop.h"
#include "widgets/palette.h"
#include "widgets/stackedwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

// Builds a modal dialog whose screens sit in one stacked widget. restart() empties the last
// opening's state and loads the library names, and run() then shows the dialog, so they belong in
// that order. Both ways of picking a file end in fillVariableList(), which checks the file and
// makes one row per variable. The rows' widgets and choices live in parallel lists indexed by row
// position, so addVariableItem() and clearVariableRows() must keep them the same length. Ticking a
// row gives it a colour through nextUnusedColour(), unless one was set through
// setVariableColour(). Colour and style numbers count from 1.
int fc::graph::nextUnusedColour(const QList<QColor>& palette, const QList<QColor>& used) {
    int best = 0;
    int fewest = std::numeric_limits<int>::max();
    for (int n = 0; n < palette.size(); ++n) {
        const int uses = static_cast<int>(used.count(palette.at(n)));
        // The strict comparison keeps the earliest colour on a tie. With a palette A, B, C and A,
        // A, B, C in use, the counts are 2, 1, 1, so B wins and the result is 2.
        if (uses < fewest) {
            fewest = uses;
            best = n;
        }
    }
    // The loop counts from 0, but showVariableColour() expects a number from 1 and takes the 1 off
    // again.
    return best + 1;
}

namespace {
using fc::graph::guarded;

QString unplottableText(const fc::BadDataLine& bad) {
    if (bad.line > 0)
        return QStringLiteral("Cannot plot this file: line %1 %2").arg(bad.line).arg(bad.problem);
    return QStringLiteral("Cannot plot this file: it %1").arg(bad.problem);
}

// The right-to-left direction puts the icon after the text; a null icon leaves the text alone.
// Each screen's button gets the same object name, so a search by that name has to start from the
// screen, not from the dialog.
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
    // A negative spacing leaves the style's default in place; the first screen passes -1 for this.
    if (spacing >= 0)
        col->setSpacing(spacing);
    return col;
}

// The foot of a dialog screen: Cancel on the left, the screen's action on the right.
QHBoxLayout* dialogFoot(QPushButton* cancel, QPushButton* action) {
    // Made without a parent: the column that receives it through addLayout() takes ownership. The
    // buttons already belong to their screen.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(action);
    return buttons;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignHCenter);
    l->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 600; color: " FC_TEXT ";"));
    return l;
}
} // namespace

// The looks are moved into the member, so the body must read looks_ and not the parameter, which
// is left empty-handed after the move.
AddCurveDialog::AddCurveDialog(Looks looks, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), looks_(std::move(looks)) {
    setObjectName(QStringLiteral("newCurveDialog"));
    setModal(true);
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the dialog itself, so that the border is not drawn around each child
    // widget as well.
    setStyleSheet(QStringLiteral("#newCurveDialog { background: white; border: 1px solid " FC_RULE "; }"));
    // Tall enough for the five shadow band variables with room above the buttons.
    const fc::ScreenTier tier = fc::screenTierFor(looks_.desktopWidth);
    setFixedSize(tier == fc::ScreenTier::Wide    ? QSize(620, 560)
                 : tier == fc::ScreenTier::Large ? QSize(560, 540)
                                                 : QSize(500, 520));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The stack has to exist before the screens are built, because buildInitialScreen() connects a
    // button straight to it.
    newCurveStack = new newCurveStackedWidget(this);
    newCurveStack->setObjectName(QStringLiteral("newCurveStack"));
    newCurveStack->setStyleSheet(QStringLiteral("background: white;"));
    outer->addWidget(newCurveStack);
    // The order of these calls sets the page numbers: restart() goes back to index 0, which must
    // stay the screen that asks where the file comes from.
    newCurveStack->addWidget(buildInitialScreen());
    newCurveStack->addWidget(buildLibraryScreen());
    newCurveStack->addWidget(buildVariableScreen());
}

QString AddCurveDialog::imagePath(const QString& fileName) const {
    return looks_.programDir.path(QStringLiteral("Images/") + fileName);
}

QWidget* AddCurveDialog::buildInitialScreen() {
    // Created without a parent; adding the returned screen to the stack in the constructor gives
    // it its owner. The other two screens are made the same way.
    auto* initial = new QWidget;
    auto* col = screenColumn(initial, 50, 30, -1);
    col->addWidget(heading(QStringLiteral("Choose file:"), initial));
    col->addStretch(1);
    auto* choices = new QHBoxLayout;
    choices->addStretch(1);
    // Makes one button with its caption below, adds the pair to the row, and returns the button so
    // that its click can be connected further down.
    auto choice = [&](const QString& iconFile, const QString& caption, const QString& name) {
        auto* box = new QVBoxLayout;
        box->setSpacing(10);
        auto* b = new QPushButton(initial);
        b->setObjectName(name);
        b->setIcon(QIcon(imagePath(iconFile)));
        b->setIconSize(QSize(33, 25));
        b->setFixedSize(80, 64);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: " FC_TINT
                                        "; border-radius: 8px; }"
                                        "QPushButton:hover { background: " FC_TINT_PRESSED "; }"));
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
        cancelButton(initial, QStringLiteral("   Cancel"), QIcon(imagePath(QStringLiteral("XBtnBlue.png"))));
    col->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(folderBtn, &QPushButton::clicked, this, &AddCurveDialog::chooseFileBtn_Clicked);
    // Only the page changes here: restart() has already filled the library list, so there is
    // nothing to load at this point.
    connect(libBtn, &QPushButton::clicked, newCurveStack, &newCurveStackedWidget::setLibScreen);
    connect(cancel, &QPushButton::clicked, this, &AddCurveDialog::closeNewLineWindow);
    return initial;
}

QWidget* AddCurveDialog::buildLibraryScreen() {
    auto* library = new QWidget;
    auto* col = screenColumn(library, 40, 30, 15);
    col->addWidget(heading(QStringLiteral("Choose Data File:"), library));
    libraryList = new QListView(library);
    libraryList->setObjectName(QStringLiteral("libraryList"));
    // Equal row heights and laying out 200 rows at a time keep the window responsive when the
    // spectrum folder holds many files. Rows of differing heights would break the first
    // assumption.
    libraryList->setUniformItemSizes(true);
    libraryList->setLayoutMode(QListView::Batched);
    libraryList->setBatchSize(200);
    libraryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    libraryList->setSelectionMode(QAbstractItemView::SingleSelection);
    libraryList->setStyleSheet(
        QStringLiteral("QListView { border: 1px solid " FC_RULE "; font-size: 14px; color: " FC_TEXT "; }"
                       "QListView::item { padding: 4px; } QListView::item:selected { background: " FC_BLUE
                       "; color: white; }"));
    // The view does not take ownership of a model set on it, so the model gets the view as its
    // parent to be deleted with it.
    libraryModel = new fc::graph::LibraryModel(libraryList);
    libraryList->setModel(libraryModel);
    col->addWidget(libraryList, 1);
    auto* cancel = cancelButton(library, QStringLiteral("Cancel"), QIcon());
    librarySelectBtn =
        fc::graph::blueButton(QStringLiteral("Select"), QStringLiteral("librarySelectBtn"), 150, library);
    col->addLayout(dialogFoot(cancel, librarySelectBtn));
    connect(cancel, &QPushButton::clicked, this, &AddCurveDialog::closeNewLineWindow);
    connect(librarySelectBtn, &QPushButton::clicked, this, &AddCurveDialog::newCurveLibSelected);
    // A double click makes its row the current one first, so the same slot can serve it and the
    // Select button by reading the current index.
    connect(libraryList, &QListView::doubleClicked, this, &AddCurveDialog::newCurveLibSelected);
    return library;
}

QWidget* AddCurveDialog::buildVariableScreen() {
    auto* variables = new QWidget;
    auto* col = screenColumn(variables, 30, 30, 8);
    variableStatusImg = new QLabel(variables);
    variableStatusImg->setObjectName(QStringLiteral("variableStatusImg"));
    variableStatusImg->setAlignment(Qt::AlignHCenter);
    variableStatusLbl = new QLabel(variables);
    variableStatusLbl->setAlignment(Qt::AlignHCenter);
    variableStatusLbl->setWordWrap(true); // a refused file's line and value
    variableStatusLbl->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: 600; color: " FC_TEXT ";"));
    variableFileNameLbl = new QLabel(variables);
    variableFileNameLbl->setAlignment(Qt::AlignHCenter);
    variableFileNameLbl->setStyleSheet(QStringLiteral("font-size: 12px; color: " FC_GREY ";"));
    variableHeadingLbl = new QLabel(variables);
    variableHeadingLbl->setStyleSheet(
        QStringLiteral("color: " FC_MENU_BLUE "; font-weight: 600; font-size: 15px;"));
    // showStatus() writes to the image, status and heading labels, so it can only be called once
    // those three exist.
    showStatus(QStringLiteral("doneCheck.png"), QStringLiteral("Name of the uploaded file"),
               QStringLiteral("Select Variables:"));
    variableList = new QListWidget(variables);
    variableList->setObjectName(QStringLiteral("variableList"));
    // With both scroll bars off, the list shows its rows by growing: addVariableItem() raises the
    // fixed height as rows arrive.
    variableList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    variableList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The choice is carried by each row's check box, so selecting the list's own items would only
    // add a second, meaningless highlight.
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
    connect(cancel, &QPushButton::clicked, this, &AddCurveDialog::closeNewLineWindow);
    connect(doneBtn, &QPushButton::clicked, this, &AddCurveDialog::curvesChosen);
    return variables;
}

void AddCurveDialog::showStatus(const QString& image, const QString& text, const QString& headingText) {
    variableStatusImg->setPixmap(QPixmap(imagePath(image)));
    // A pixmap does not tell which file it came from, so the name is kept as a property from which
    // the shown status can be read.
    variableStatusImg->setProperty("image", image);
    variableStatusLbl->setText(text);
    variableHeadingLbl->setText(headingText);
}

// Returns false when the spectrum folder cannot be listed, and does so before touching anything,
// so the previous state is still whole. A folder that lists as empty is no failure: the dialog is
// reset with an empty library.
bool AddCurveDialog::restart() {
    const QString folder = looks_.programDir.path(fc::datafiles::kSpectrumFolder);
    const auto names = fc::graph::listFolder(folder);
    if (!names)
        return false;
    libraryModel->setNames(fc::graph::newestFirst(*names));
    // Drops the current row, so that a choice made in an earlier opening does not carry over to
    // the new list of names.
    libraryList->setCurrentIndex(QModelIndex());
    variableList->clear();
    variableList->setFixedHeight(40);
    // The row lists hold pointers to widgets owned by the list cleared above, so they have to be
    // emptied along with it.
    clearVariableRows();
    variableLabelList.clear();
    variableFileNameLbl->clear();
    showStatus(QStringLiteral("doneCheck.png"), QStringLiteral("Name of the uploaded file"),
               QStringLiteral("Select Variables:"));
    newCurveStack->setCurrentIndex(0);
    return true;
}

// Blocks until the dialog is closed, since exec() runs its own event loop; the backdrop and the
// position must therefore be set up before it.
void AddCurveDialog::run(QSize desktop) {
    // The backdrop goes with the dialog, whatever closes it (Escape too).
    backdrop_ = fc::ModalBackdrop::showUnder(this, QStringLiteral("newCurveBackdrop")).data();
    fc::graph::centreOnScreen(this, desktop);
    exec();
}

void AddCurveDialog::closeNewLineWindow() {
    // Ends the exec() in run() with the rejected result. The rows stay as they are until the next
    // restart() or the next file.
    done(QDialog::Rejected);
}

void AddCurveDialog::chooseFileBtn_Clicked() {
    guarded([&] {
        // With no file chooser set, the path is empty, which counts the same as a chooser that was
        // cancelled: the first screen stays and the path becomes "N/A".
        const QString path = askForFile ? askForFile() : QString();
        if (path.isEmpty()) {
            dataFilePath = QStringLiteral("N/A");
            return;
        }
        dataFilePath = path;
        newCurveStack->setVariableScreen();
        // The file dialog took the focus: the window under the dialog, its backdrop and the dialog come
        // to the front again in that order.
        if (parentWidget())
            parentWidget()->window()->activateWindow();
        // The backdrop is tested first because this slot can only count on it while run() has one
        // showing.
        if (backdrop_)
            backdrop_->activateWindow();
        activateWindow();
        fillVariableList(path);
    });
}

void AddCurveDialog::newCurveLibSelected() {
    guarded([&] {
        const QStringList& names = libraryModel->names();
        // With an empty library the button does nothing and the screen stays; the row lookup below
        // needs at least one name.
        if (names.isEmpty())
            return;
        const QModelIndex current = libraryList->currentIndex();
        const int row = current.isValid() ? current.row() : static_cast<int>(names.size()) - 1;
        dataFilePath =
            looks_.programDir.path(fc::datafiles::kSpectrumFolder) + QLatin1Char('/') + names.at(row);
        newCurveStack->setVariableScreen();
        fillVariableList(dataFilePath);
    });
}

// Forgets the rows' pointers and choices but deletes no widget: those go with
// variableList->clear(), which both callers run just before. A new per-row list must be cleared
// here too, or its indexes would no longer match the rows.
void AddCurveDialog::clearVariableRows() {
    variableListCBs.clear();
    variableListColorBtns.clear();
    variableListStyleBtns.clear();
    variableListSelectedColor.clear();
    variableListSelectedStyle.clear();
    variableColourChosen.clear();
    variablesSelected.clear();
    variableIndex = 0;
}

void AddCurveDialog::fillVariableList(const QString& path) {
    // Keeps what follows the last slash: "/data/a.txt" shows as "a.txt". Without a slash
    // lastIndexOf() gives -1, so mid(0) keeps the whole text.
    variableFileNameLbl->setText(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    variableList->clear();
    clearVariableRows();
    variableList->setFixedHeight(40);

    const fc::graph::FileKind kind = fc::graph::fileKind(path);
    // The labels are set before the file is checked, so a file refused below can leave labels
    // without rows. Code that works on rows has to go by the length of the row lists, not of this
    // one.
    variableLabelList = fc::graph::variableLabels(kind);
    if (kind == fc::graph::FileKind::Unknown) {
        showStatus(QStringLiteral("XBtnRed.png"), QStringLiteral("Did not recognize that data file type"),
                   QString());
        return;
    }
    // Read now with the reader that will plot it: a file Done could not draw gets no rows to tick.
    if (const auto bad = fc::firstUnplottableLine(path, kind == fc::graph::FileKind::ShadowBand)) {
        showStatus(QStringLiteral("XBtnRed.png"), unplottableText(*bad), QString());
        return;
    }
    showStatus(QStringLiteral("doneCheck.png"), QStringLiteral("Name of the uploaded file"),
               QStringLiteral("Select Variables:"));
    // The lists were emptied above and each call appends one entry, so the position v handed to a
    // row is also its index in every row list.
    for (int v = 0; v < variableLabelList.size(); ++v)
        addVariableItem(variableLabelList.at(v), v);
}

void AddCurveDialog::addVariableItem(const QString& label, int position) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 0, 4, 0);
    auto* box = new newVariableCB(label, position, row);
    const QString unticked = imagePath(QStringLiteral("lineUnselected.png"));
    const QString ticked = imagePath(QStringLiteral("lineSelected.png"));
    box->setStyleSheet(QStringLiteral("QCheckBox { font-size: 14px; color: " FC_TEXT "; spacing: 10px; }"
                                      "QCheckBox::indicator { width: 12px; height: 12px; }"
                                      "QCheckBox::indicator:unchecked { image: url(%1); }"
                                      "QCheckBox::indicator:checked { image: url(%2); }")
                           .arg(unticked, ticked));
    box->setCursor(Qt::PointingHandCursor);
    auto* style = new newVariableStyleBtn(position, row);
    // Rows start with the first style and the first colour, so the icon lists, the styles and the
    // palette must each hold at least one entry. An icon and its value share an index: changing
    // the order of one list means changing the other.
    style->setIcon(QIcon(imagePath(looks_.styleIcons.at(0))));
    style->setIconSize(QSize(looks_.rowButtonIcon, looks_.rowButtonIcon));
    auto* colour = new newVariableColorBtn(position, row);
    colour->setIcon(QIcon(imagePath(looks_.colorIcons.at(0))));
    colour->setIconSize(QSize(looks_.rowButtonIcon, looks_.rowButtonIcon));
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

    // Connected to a member slot and not to a lambda, because variableChecked() finds its row
    // through sender().
    connect(box, &QCheckBox::toggled, this, &AddCurveDialog::variableChecked);
    // The signal carries the button itself, so the receiver can tell which row was pressed. The
    // same holds for the colour button.
    connect(style, &QPushButton::clicked, this, [this, style] { Q_EMIT styleButtonPressed(style); });
    connect(colour, &QPushButton::clicked, this, [this, colour] { Q_EMIT colourButtonPressed(colour); });

    variableListCBs.append(box);
    variableListColorBtns.append(colour);
    variableListStyleBtns.append(style);
    variableListSelectedColor.append(looks_.palette.at(0));
    variableListSelectedStyle.append(looks_.styles.at(0));
    // False means the colour may still be picked automatically when the row is ticked; only
    // setVariableColour() makes it true.
    variableColourChosen.append(false);
    variablesSelected.append(false);

    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(100, 40));
    variableList->addItem(item);
    // The list takes ownership of the row widget, and the item must already be in the list when
    // the widget is set on it.
    variableList->setItemWidget(item, row);
    // The height is one 40 px row more than the count: 80 for one row, 200 for four. A fifth row
    // adds nothing, because five rows of 40 fill the 200 exactly.
    if (variableList->count() < 5)
        variableList->setFixedHeight(40 * variableList->count() + 40);
    ++variableIndex;
}

void AddCurveDialog::variableChecked(bool checked) {
    auto* box = qobject_cast<newVariableCB*>(sender());
    // Ignores a call that does not come from a variable's check box, and one whose position has no
    // row any more.
    if (!box || box->variableIndex >= variablesSelected.size())
        return;
    const int v = box->variableIndex;
    variablesSelected[v] = checked;
    // Unticking keeps the row's colour, and a colour set through setVariableColour() is not
    // replaced by ticking again. A colour picked automatically is worked out afresh at each tick.
    if (!checked || variableColourChosen.value(v))
        return;
    // Each new curve in a colour of its own: none of the graph's curves nor another ticked row has it.
    QList<QColor> used = coloursInUse ? coloursInUse() : QList<QColor>();
    // The row's own colour is left out, since otherwise it would count against itself, and so are
    // unticked rows, whose colours will not be drawn.
    for (int other = 0; other < variablesSelected.size(); ++other)
        if (other != v && variablesSelected.at(other))
            used.append(variableListSelectedColor.at(other));
    // With a palette red, blue, green, red on the graph and blue on another ticked row, this gives
    // 3, green. Once all palette colours are taken, the least used one is repeated.
    showVariableColour(v, fc::graph::nextUnusedColour(looks_.palette, used));
}

// Changes the icon and the stored colour together, and checks neither number: v must be an
// existing row and n lie between 1 and the palette's size. It leaves variableColourChosen alone,
// so that automatic picks stay replaceable.
void AddCurveDialog::showVariableColour(int v, int n) {
    variableListColorBtns.at(v)->setIcon(QIcon(imagePath(looks_.colorIcons.at(n - 1))));
    variableListSelectedColor[v] = looks_.palette.at(n - 1);
}

void AddCurveDialog::setVariableColour(int v, int n) {
    // A row that is gone or a number outside the palette is ignored. With six colours, 1 to 6 are
    // accepted and 0 and 7 are not.
    if (v < 0 || v >= variableListColorBtns.size() || n < 1 || n > looks_.palette.size())
        return;
    showVariableColour(v, n);
    // From here on variableChecked() leaves this row's colour as it is, even if a curve or another
    // row has the same one; clearVariableRows() ends that.
    variableColourChosen[v] = true;
}

// Takes the style number from 1 and ignores values out of range, as for colours. No flag is set,
// because ticking a row does not touch its style, so there is no automatic choice to hold off.
void AddCurveDialog::setVariableStyle(int v, int n) {
    if (v < 0 || v >= variableListStyleBtns.size() || n < 1 || n > looks_.styles.size())
        return;
    variableListStyleBtns.at(v)->setIcon(QIcon(imagePath(looks_.styleIcons.at(n - 1))));
    variableListSelectedStyle[v] = looks_.styles.at(n - 1);
}
