// The add-curve dialog: where a measurement file comes from (the file dialog or the library), and
// which of its variables become curves, each with its colour and line style. The graph tool builds it
// once; every opening starts again on the first screen with no file's rows, so nothing of one opening
// reaches the next but the chosen path.
#pragma once

#include "base/directories.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class newCurveStackedWidget;
class newVariableCB;
class newVariableColorBtn;
class newVariableStyleBtn;

namespace fc::graph {
class LibraryModel;

// The number (1..palette size) of the first palette colour that no entry of `used` has; when every
// colour is used, the first of those used least often, so curves keep apart as long as they can.
int nextUnusedColour(const QList<QColor>& palette, const QList<QColor>& used);
} // namespace fc::graph

class AddCurveDialog : public QDialog {
    Q_OBJECT
public:
    // What the dialog takes from the graph tool: where its files and pictures are, its size tier, and
    // the palette and line styles with their icons (colour n and style n are entry n - 1).
    struct Looks {
        fc::ProgramDir programDir;
        int desktopWidth = 1920;
        int rowButtonIcon = 20;
        QList<QColor> palette;
        QStringList colorIcons;
        QList<Qt::PenStyle> styles;
        QStringList styleIcons;
    };
    AddCurveDialog(Looks looks, QWidget* parent);

    // Back to the first screen with the measurement folder listed afresh and no file's rows; false
    // (and nothing changed) when the folder cannot be listed.
    bool restart();
    // Shows the dialog over its shaded backdrop, centred on the screen; returns when it has closed.
    void run(QSize desktop);

    // The path of a file chosen in the operating system's file dialog, empty when it was cancelled.
    std::function<QString()> askForFile;
    // The colours of the curves already on the graph; a ticked row takes a colour none of them has.
    std::function<QList<QColor>()> coloursInUse;

    // ---- State of one opening
    QString dataFilePath = QStringLiteral("N/A");
    QStringList variableLabelList;
    int variableIndex = 0;
    QList<newVariableCB*> variableListCBs;
    QList<newVariableColorBtn*> variableListColorBtns;
    QList<newVariableStyleBtn*> variableListStyleBtns;
    QList<QColor> variableListSelectedColor;
    QList<Qt::PenStyle> variableListSelectedStyle;
    QList<bool> variableColourChosen; // the user picked the row's colour: it is kept
    QList<bool> variablesSelected;

    // ---- Widgets
    newCurveStackedWidget* newCurveStack = nullptr;
    QListView* libraryList = nullptr;
    fc::graph::LibraryModel* libraryModel = nullptr;
    QLabel* variableStatusImg = nullptr;
    QLabel* variableStatusLbl = nullptr;
    QLabel* variableFileNameLbl = nullptr;
    QLabel* variableHeadingLbl = nullptr;
    QListWidget* variableList = nullptr;
    QPushButton* doneBtn = nullptr;
    QPushButton* librarySelectBtn = nullptr;

    void chooseFileBtn_Clicked();
    void newCurveLibSelected();
    void addVariableItem(const QString& label, int position);
    void variableChecked(bool checked);
    void closeNewLineWindow();
    // Shows the chosen file's name and builds its variable rows, or refuses the file, saying why.
    void fillVariableList(const QString& path);
    // Forgets the variable rows of the previous file and their choices.
    void clearVariableRows();
    // A choice made in the graph tool's popups for variable row `position` (colour or style n).
    void setVariableColour(int position, int colourNumber);
    void setVariableStyle(int position, int styleNumber);

Q_SIGNALS:
    // A variable row's colour or style button was pressed: the graph tool opens its popup for it.
    void colourButtonPressed(QObject* button);
    void styleButtonPressed(QObject* button);
    // "Done": the ticked rows of the chosen file are to become curves.
    void curvesChosen();

private:
    QWidget* buildInitialScreen();
    QWidget* buildLibraryScreen();
    QWidget* buildVariableScreen();
    QString imagePath(const QString& fileName) const;
    void showStatus(const QString& image, const QString& text, const QString& heading);
    // Row v's colour button and chosen colour become palette colour n (1-based).
    void showVariableColour(int v, int n);

    Looks looks_;
    QPointer<QWidget> backdrop_;
};
