// Curves from measurement files: the add-curve dialog through its file dialog seam and its library,
// the latest measurement at once, and the dialogs' backdrops.
#include "support/graphfixture.h"

#include "graph/addcurvedialog.h"
#include "graph/librarymodel.h"
#include "widgets/stackedwidget.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>

using fc::test::shadowBandFile;
using fc::test::singleSpectrumFile;

// Drives the graph window's add-curve and integration dialogs as a user would, then reads the
// resulting curves, titles and view limits from the widget's members. One program folder serves
// the whole run, while every test starts with an emptied measurement folder and a new graph
// window. A test writes generated measurement files there, may replace openFileDialog so that a
// chosen path comes back without a real file dialog, and runs its clicks through withDialog,
// because the opening click does not return until the dialog has closed. Curve checks come after
// that return. The latest-measurement tests skip the dialog and call the widget directly.
class AddCurveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void libraryListsFolderAndSelectsChosenRow();
    void libraryNoCurrentRowTakesLastEntry();
    void libraryNewestFirst();
    void tickedRowsTakeColoursNotYetOnTheGraph();
    void shadowBandTickedVariablesWithTheirColours();
    void unknownFileIsRefused();
    void shadowBandNameWithRawIsStillShadowBand();
    void newFileRebuildsVariableRows();
    void variableListHeights();
    void variablesScreenFiveRowsClearOfButtons_data();
    void variablesScreenFiveRowsClearOfButtons();
    void cancelledFileDialogStaysOnFirstScreen();
    void firstCurveOnlyRescales();
    void unreadableFileAddsNothingAndStops();
    void unplottableValueIsRefusedNamingItsLine();
    void dateTimeTextUnderRow_data();
    void dateTimeTextUnderRow();
    void latestMeasurementShadowBand();
    void latestMeasurementSingleSpectrum();
    void latestMeasurementMissingFileAddsNothing();
    void dialogEndingTakesItsBackdrop_data();
    void dialogEndingTakesItsBackdrop();

private:
    // Opens the dialog and runs `steps` while it is up; returns when it has closed.
    void withDialog(const std::function<void()>& steps);
    // Clicks a variable row's check box, counted from 0. It toggles, so a second call on the same
    // row unticks it.
    void tick(int position);
    // Made once in initTestCase and kept for every test, so files written outside the folder that
    // init empties stay for later tests.
    std::unique_ptr<fc::test::TestProgramDir> dir_;
    // Rebuilt for each test. Declared after dir_, so at destruction the window goes before the
    // folder it was given.
    std::unique_ptr<graphWidget> g_;
};

// Runs once before the first test. The reference spectra are loaded here, ahead of any window, and
// firstCurveOnlyRescales later shows one of them.
void AddCurveTest::initTestCase() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    ASTM_Standards::load(dir_->dir());
}

void AddCurveTest::init() {
    // The library lists whatever lies in this folder, so a file left by an earlier test would
    // change its names and its last entry. The folder itself is made again because the tests write
    // straight into it.
    QDir(dir_->path("Data/RawDataFromSensor")).removeRecursively();
    QDir().mkpath(dir_->path("Data/RawDataFromSensor"));
    g_ = std::make_unique<graphWidget>(1920, 1080, dir_->dir(), 1040);
    g_->resize(1600, 900);
    g_->show();
    QVERIFY(QTest::qWaitForWindowExposed(g_.get()));
}

void AddCurveTest::cleanup() {
    // Tests store lambdas in openFileDialog that refer to their own local variables. Dropping the
    // window here discards those lambdas before anything can call them with the locals gone.
    g_.reset();
}

void AddCurveTest::withDialog(const std::function<void()>& steps) {
    bool ran = false;
    // Queued before the click, since the click blocks while the dialog is open. The dialog's own
    // event loop fires the timer, so the steps run with the dialog up.
    QTimer::singleShot(0, g_.get(), [&] {
        ran = true;
        steps();
        // Closes the dialog if the steps left it open, or the click below would never return. A
        // failed check inside the steps leaves just their lambda, so this still runs and a failure
        // does not hang the test.
        if (g_->newCurveDialog && g_->newCurveDialog->isVisible())
            g_->closeNewLineWindow();
    });
    g_->addCurveBtn->click();
    // No events are processed between the click and this check, so it passes only if the timer
    // fired during the click, that is, while the dialog held it.
    QVERIFY(ran);
    QVERIFY(!g_->newCurveDialog || !g_->newCurveDialog->isVisible());
}

void AddCurveTest::tick(int position) {
    g_->newCurveDialog->variableListCBs.at(position)->click();
}

void AddCurveTest::libraryListsFolderAndSelectsChosenRow() {
    dir_->write("Data/RawDataFromSensor/20260301-120000.rsb.txt", shadowBandFile(5));
    dir_->write("Data/RawDataFromSensor/20260301-130000.raw.txt", singleSpectrumFile(5));
    withDialog([&] {
        QCOMPARE(g_->newCurveDialog->newCurveStack->currentIndex(), 0);
        g_->newCurveDialog->findChild<QPushButton*>("libraryBtn")->click();
        QCOMPARE(g_->newCurveDialog->newCurveStack->currentIndex(), 1);
        QStringList names = g_->newCurveDialog->libraryModel->names();
        // Sorted because order is not the point here; libraryNewestFirst checks that.
        names.sort();
        QCOMPARE(names, (QStringList{"20260301-120000.rsb.txt", "20260301-130000.raw.txt"}));
        // Looked up in the model's own unsorted list, as the position must be a row of the model
        // and not of the sorted copy above.
        const int raw = g_->newCurveDialog->libraryModel->names().indexOf("20260301-130000.raw.txt");
        g_->newCurveDialog->libraryList->setCurrentIndex(g_->newCurveDialog->libraryModel->index(raw));
        g_->newCurveDialog->librarySelectBtn->click();
        QCOMPARE(g_->newCurveDialog->newCurveStack->currentIndex(), 2);
        QCOMPARE(g_->newCurveDialog->variableFileNameLbl->text(), QStringLiteral("20260301-130000.raw.txt"));
        // A single spectrum file offers one variable, where a shadow band file offers five.
        QCOMPARE(g_->newCurveDialog->variableLabelList, QStringList{"Spectral Irradiance"});
        tick(0);
        g_->newCurveDialog->doneBtn->click();
    });
    QCOMPARE(g_->pGraph->p_legendArray, QStringList{"Spectral Irradiance"});
    // Index 1 is the second sample: the generated spectrum runs 0.5, 1.5, 2.5 and so on, and the
    // graph keeps the values as text.
    QCOMPARE(g_->pGraph->p_graphy.at(0).at(1), QStringLiteral("1.5"));
    QCOMPARE(g_->curveRows.value(0).dateTimeLabel->text(), QStringLiteral("Jul 04, 2020 - 09:30 UTC"));
}

// Select without a chosen row must do nothing on an empty library and otherwise fall back to the
// last name in the model's order. The dialog is opened twice, so the second opening also has to
// find the files written after the first.
void AddCurveTest::libraryNoCurrentRowTakesLastEntry() {
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("libraryBtn")->click();
        g_->newCurveDialog->librarySelectBtn->click(); // empty folder: nothing
        QCOMPARE(g_->newCurveDialog->newCurveStack->currentIndex(), 1);
    });
    dir_->write("Data/RawDataFromSensor/a.rsb.txt", shadowBandFile(3));
    dir_->write("Data/RawDataFromSensor/b.raw.txt", singleSpectrumFile(3));
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("libraryBtn")->click();
        g_->newCurveDialog->librarySelectBtn->click();
        // Compared with the model's last name rather than a fixed one, so this check does not
        // depend on how the library sorts.
        QCOMPARE(g_->newCurveDialog->dataFilePath, dir_->path("Data/RawDataFromSensor") + "/" +
                                                       g_->newCurveDialog->libraryModel->names().last());
    });
}

void AddCurveTest::libraryNewestFirst() {
    // Written out of order: the folder's own order is no help.
    for (const char* name : {"20260302-090000.rsb.txt", "20260228-235959.raw.txt", "latest_data.rsb.txt",
                             "20260301-130000.raw.txt"})
        dir_->write(QStringLiteral("Data/RawDataFromSensor/") + QLatin1String(name), shadowBandFile(3));
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("libraryBtn")->click();
        // Neither the order of writing nor its reverse gives this list. It is descending by name:
        // "latest_data" leads because a letter sorts after the digits, then 0302, 0301 and 0228,
        // with both file kinds mixed. All four files hold the same content, so the content cannot
        // decide it.
        QCOMPARE(g_->newCurveDialog->libraryModel->names(),
                 (QStringList{"latest_data.rsb.txt", "20260302-090000.rsb.txt", "20260301-130000.raw.txt",
                              "20260228-235959.raw.txt"}));
    });
}

// Each ticked row takes the first palette colour that neither a curve on the graph nor another ticked
// row has; a colour the user picked for a row stays.
void AddCurveTest::tickedRowsTakeColoursNotYetOnTheGraph() {
    fc::test::addCurve(*g_, "on the graph"); // palette colour 1
    dir_->write("Data/RawDataFromSensor/20260301-120000.rsb.txt", shadowBandFile(5));
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return dir_->path("Data/RawDataFromSensor/20260301-120000.rsb.txt");
    };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        tick(0); // GHI: colour 2
        // The colour is picked while the row is still unticked, so ticking it afterwards must not
        // replace the choice with an automatic colour.
        g_->newCurveDialog->variableListColorBtns.at(1)->click();
        QVERIFY(fc::test::choose(*g_, "colorChoice5"));
        tick(1); // DHI-: the user's 5
        tick(3); // DHI+: colour 3
        tick(3); // untick it again: its colour is free
        tick(4); // DNI: colour 3
        g_->newCurveDialog->doneBtn->click();
    });
    const QList<QColor>& palette = g_->colorArray;
    QCOMPARE(g_->pGraph->p_legendArray, (QStringList{"on the graph", "GHI", "DHI-", "DNI"}));
    // Colour numbers count from 1 and palette indexes from 0: GHI takes colour 2 (index 1), DHI-
    // keeps the picked 5 (index 4), and DNI gets colour 3 (index 2), which DHI+ gave back when it
    // was unticked.
    QCOMPARE(g_->pGraph->p_legendColor, (QList<QColor>{palette[0], palette[1], palette[4], palette[2]}));
}

void AddCurveTest::shadowBandTickedVariablesWithTheirColours() {
    const QString path = dir_->path("Data/RawDataFromSensor") + "/20260301-120000.rsb.txt";
    dir_->write("Data/RawDataFromSensor/20260301-120000.rsb.txt", shadowBandFile(10));
    // Answers with the file only when caption, start folder and filter are as expected. With a
    // wrong argument it returns an empty string, as a cancelled dialog does, and the check for
    // screen 2 below fails.
    g_->openFileDialog = [&](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
        return caption == "Choose Data File" && folder == dir_->path("Data") &&
                       filter == "TXT Files (*.txt);;All Files (*)"
                   ? path
                   : QString();
    };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        QCOMPARE(g_->newCurveDialog->newCurveStack->currentIndex(), 2);
        QCOMPARE(g_->newCurveDialog->variableLabelList, (QStringList{"GHI", "DHI-", "DHI", "DHI+", "DNI"}));
        QCOMPARE(g_->newCurveDialog->variableStatusImg->property("image").toString(),
                 QStringLiteral("doneCheck.png"));
        tick(2);
        tick(4);
        // Here the colour is changed after ticking, the other way round from the test above; the
        // later choice must win over the automatic colour.
        g_->newCurveDialog->variableListColorBtns.at(4)->click();
        QVERIFY(fc::test::choose(*g_, "colorChoice6"));
        g_->newCurveDialog->doneBtn->click();
    });
    const popupGraph& p = *g_->pGraph;
    QCOMPARE(p.p_legendArray, (QStringList{"DHI", "DNI"}));
    // DHI was ticked first on an empty graph and so has the first palette colour; DNI has the
    // picked colour 6.
    QCOMPARE(p.p_legendColor, (QList<QColor>{QColor("#0333FF"), QColor("#C30000")}));
    QCOMPARE(p.p_legendStyle, (QList<Qt::PenStyle>{Qt::SolidLine, Qt::SolidLine}));
    QCOMPARE(p.p_graphy.at(0).at(0), QStringLiteral("0.3"));
    // Trimmed because the check is about the value, not about whitespace kept around the field's
    // text.
    QCOMPARE(p.p_graphy.at(1).at(0).trimmed(), QStringLiteral("0.5"));
    QCOMPARE(p.p_xTitleArray, (QStringList{"Wavelength (nm)", "Wavelength (nm)"}));
    QCOMPARE(p.p_yTitleArray.at(1), QStringLiteral("Spectral Irradiance (W/m2/um)"));
    // Both curves come from one file, so both rows show the same time.
    for (int key : {0, 1})
        QCOMPARE(g_->curveRows.value(key).dateTimeLabel->text(), QStringLiteral("Mar 07, 2019 - 14:05 UTC"));
}

void AddCurveTest::unknownFileIsRefused() {
    // The file has a date, a time and a data pair, yet must be refused: those alone do not make it
    // a known type.
    dir_->write("Data/notes.txt", "Date: 01/01/2020\r\nTime: 00:00:00\r\n1\t2\r\n");
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return dir_->path("Data/notes.txt");
    };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        QCOMPARE(g_->newCurveDialog->variableStatusImg->property("image").toString(),
                 QStringLiteral("XBtnRed.png"));
        QCOMPARE(g_->newCurveDialog->variableStatusLbl->text(),
                 QStringLiteral("Did not recognize that data file type"));
        QCOMPARE(g_->newCurveDialog->variableHeadingLbl->text(), QString());
        QCOMPARE(g_->newCurveDialog->variableList->count(), 0);
        // Done with no variables offered must close the dialog without adding a curve.
        g_->newCurveDialog->doneBtn->click();
    });
    QCOMPARE(g_->pGraph->p_graphx.size(), 0);
}

void AddCurveTest::shadowBandNameWithRawIsStillShadowBand() {
    dir_->write("Data/RawDataFromSensor/raw_copy.rsb.txt", shadowBandFile(4));
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return dir_->path("Data/RawDataFromSensor/raw_copy.rsb.txt");
    };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        // Five rows show that the file was taken as shadow band; the "raw" in its name would
        // otherwise suggest a single spectrum with one row.
        QCOMPARE(g_->newCurveDialog->variableList->count(), 5);
        tick(0);
        g_->newCurveDialog->doneBtn->click();
    });
    QCOMPARE(g_->pGraph->p_legendArray, QStringList{"GHI"});
    QCOMPARE(g_->pGraph->p_graphy.at(0).at(3), QStringLiteral("1.03"));
}

void AddCurveTest::newFileRebuildsVariableRows() {
    dir_->write("Data/RawDataFromSensor/a.rsb.txt", shadowBandFile(3));
    dir_->write("Data/RawDataFromSensor/b.raw.txt", singleSpectrumFile(3));
    // The lambda below captures this by reference, so assigning a new path later changes what the
    // next file choice returns.
    QString next = dir_->path("Data/RawDataFromSensor/a.rsb.txt");
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) { return next; };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        tick(2);
        QCOMPARE(g_->newCurveDialog->variablesSelected.at(2), true);
        next = dir_->path("Data/RawDataFromSensor/b.raw.txt");
        // Calls the handler directly, since the dialog has already moved on from the first screen
        // that holds the button.
        g_->newCurveDialog->chooseFileBtn_Clicked();
        QCOMPARE(g_->newCurveDialog->variableList->count(), 1);
        // The old file had row 2 ticked. Its flags must go with its rows, or the list would hold
        // five entries for one variable.
        QCOMPARE(g_->newCurveDialog->variablesSelected, QList<bool>{false});
        QVERIFY(!g_->newCurveDialog->variableListCBs.at(0)->isChecked());
        // The one remaining row is unticked, so Done has nothing to add.
        g_->newCurveDialog->doneBtn->click();
    });
    QCOMPARE(g_->pGraph->p_graphx.size(), 0);
}

// Adds rows straight to the dialog without opening it; the window already has one after
// construction.
void AddCurveTest::variableListHeights() {
    QList<int> heights;
    for (int v = 0; v < 5; ++v) {
        g_->newCurveDialog->addVariableItem(QString::number(v), v);
        heights << g_->newCurveDialog->variableList->height();
    }
    // The list is 40 px per row plus 40, held at 200: one row gives 80, four give 200, and the
    // fifth would give 240 but stays at 200.
    QCOMPARE(heights, (QList<int>{80, 120, 160, 200, 200}));
    QCOMPARE(g_->newCurveDialog->variableIndex, 5);
}

void AddCurveTest::variablesScreenFiveRowsClearOfButtons_data() {
    QTest::addColumn<QSize>("desktop");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1600x900") << QSize(1600, 900);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

// The five shadow band variables must all show, with some room between the last row and the buttons.
void AddCurveTest::variablesScreenFiveRowsClearOfButtons() {
    QFETCH(QSize, desktop);
    // Replaces the window from init, because the desktop size is passed to the constructor. The
    // last argument keeps the same 40 px below the desktop height as in init, where 1080 goes with
    // 1040.
    g_ = std::make_unique<graphWidget>(desktop.width(), desktop.height(), dir_->dir(), desktop.height() - 40);
    g_->show();
    QVERIFY(QTest::qWaitForWindowExposed(g_.get()));
    dir_->write("Data/RawDataFromSensor/20260301-120000.rsb.txt", shadowBandFile(5));
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("libraryBtn")->click();
        // No row is chosen, so this takes the last entry, which is the single file just written.
        g_->newCurveDialog->librarySelectBtn->click();
        QCOMPARE(g_->newCurveDialog->variableList->count(), 5);
        QWidget* screen = g_->newCurveDialog->doneBtn->parentWidget();
        // The page is given the stack's size and its layout is run at once, so that the positions
        // read below are those for this size and not ones from before the rows were added.
        screen->resize(g_->newCurveDialog->newCurveStack->size());
        screen->layout()->activate();
        const int listBottom = g_->newCurveDialog->variableList->geometry().bottom();
        // Requires a gap of about 10 px: a list ending at 400 needs the button to start at 410 or
        // lower.
        QVERIFY2(listBottom + 10 <= g_->newCurveDialog->doneBtn->geometry().top(),
                 qPrintable(QStringLiteral("list ends at %1, Done starts at %2")
                                .arg(listBottom)
                                .arg(g_->newCurveDialog->doneBtn->geometry().top())));
    });
}

void AddCurveTest::cancelledFileDialogStaysOnFirstScreen() {
    // An empty string is what Qt's file dialog functions return when the user cancels.
    g_->openFileDialog = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        // "N/A" stands for no file chosen; a cancelled choice must leave it in place.
        QCOMPARE(g_->newCurveDialog->dataFilePath, QStringLiteral("N/A"));
        QCOMPARE(g_->newCurveDialog->newCurveStack->currentIndex(), 0);
        QVERIFY(g_->newCurveDialog->isVisible());
        g_->addCurveBtnClicked(); // "Done" with no file adds nothing
    });
    QCOMPARE(g_->pGraph->p_graphx.size(), 0);
}

void AddCurveTest::firstCurveOnlyRescales() {
    dir_->write("Data/RawDataFromSensor/b.raw.txt", singleSpectrumFile(51)); // 300..400 nm, 0.5..50.5
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return dir_->path("Data/RawDataFromSensor/b.raw.txt");
    };
    // Adds the same spectrum through the whole dialog each time, so any difference in the view
    // comes from the state of the graph.
    auto addOne = [&] {
        withDialog([&] {
            g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
            tick(0);
            g_->newCurveDialog->doneBtn->click();
        });
    };
    addOne();
    QCOMPARE(g_->pGraph->p_xMin, 300.0);
    QCOMPARE(g_->pGraph->p_xMax, 400.0);
    QCOMPARE(g_->pGraph->p_yMax, 50.5);
    // Moves the view off the fitted limits. Without this, a wrong rescale by the second curve
    // would set 300 to 400 again and go unseen.
    g_->zoomOutBtn->click();
    addOne();
    QCOMPARE(g_->pGraph->p_xMin, 287.5); // the second curve leaves the view alone

    g_->clearAllBtn->click();
    g_->ASTM_DNI_VisBtn->click();
    // Read after the reference spectrum is shown, since that click may itself change the view.
    const double before = g_->pGraph->p_xMax;
    addOne();
    QCOMPARE(g_->pGraph->p_xMax, before); // a shown reference spectrum: no rescale
}

void AddCurveTest::unreadableFileAddsNothingAndStops() {
    // The file is whole when it is chosen and damaged by the time Done reads it again.
    dir_->write("Data/RawDataFromSensor/broken.rsb.txt", shadowBandFile(3));
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return dir_->path("Data/RawDataFromSensor/broken.rsb.txt");
    };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        tick(0);
        // Two rows are ticked, so a failed read of the first must not be followed by a curve from
        // the second.
        tick(1);
        QByteArray broken = shadowBandFile(3);
        // The lines before this one are still good, so the check also shows that points read ahead
        // of the damage are not kept as a shortened curve.
        broken += "400\t1\t2\r\n"; // a data line with three fields ends the read
        dir_->write("Data/RawDataFromSensor/broken.rsb.txt", broken);
        g_->newCurveDialog->doneBtn->click();
    });
    QCOMPARE(g_->pGraph->p_graphx.size(), 0);
    QCOMPARE(g_->curveList->count(), 0);
}

// A copy of a band file with one value typed over: the dialog reads it with the band reader before it
// offers the variables, and names the line instead of giving the green tick.
void AddCurveTest::unplottableValueIsRefusedNamingItsLine() {
    QStringList lines = QString::fromLatin1(shadowBandFile(5)).split(QStringLiteral("\r\n"));
    // Finds the data line for 302 nm; the word boundary stops a longer number with the same first
    // digits from matching.
    const int at = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("^302\\b.*"))));
    // indexOf gives -1 when nothing matches, and index 0 would be the file's first line, where no
    // data belongs.
    QVERIFY(at > 0);
    QStringList fields = lines[at].split('\t');
    // Field 0 is the wavelength, so this damages the first value after it.
    fields[1] = QStringLiteral("xyz");
    lines[at] = fields.join('\t');
    dir_->write("Data/RawDataFromSensor/copy.rsb.txt", lines.join(QStringLiteral("\r\n")).toLatin1());
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return dir_->path("Data/RawDataFromSensor/copy.rsb.txt");
    };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        AddCurveDialog& d = *g_->newCurveDialog;
        QCOMPARE(d.variableStatusImg->property("image").toString(), QStringLiteral("XBtnRed.png"));
        QCOMPARE(d.variableStatusLbl->text(),
                 QStringLiteral("Cannot plot this file: line %1 holds \"xyz\" where a number belongs")
                     .arg(at + 1));
        QCOMPARE(d.variableList->count(), 0);
        d.doneBtn->click();
    });
    QCOMPARE(g_->pGraph->p_graphx.size(), 0);
}

void AddCurveTest::dateTimeTextUnderRow_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("text");
    // Dates are read as month/day/year: 07/04 becomes Jul 04. With 13 as the month the text is
    // "Date unknown"; the two numbers are not swapped to make a valid date.
    QTest::newRow("valid") << "07/04/2020"
                           << "Jul 04, 2020 - 09:30 UTC";
    QTest::newRow("month 13") << "13/04/2020"
                              << "Date unknown";
}

void AddCurveTest::dateTimeTextUnderRow() {
    QFETCH(QString, date);
    QFETCH(QString, text);
    dir_->write("Data/RawDataFromSensor/d.raw.txt", singleSpectrumFile(3, date));
    g_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return dir_->path("Data/RawDataFromSensor/d.raw.txt");
    };
    withDialog([&] {
        g_->newCurveDialog->findChild<QPushButton*>("chooseFileBtn")->click();
        tick(0);
        g_->newCurveDialog->doneBtn->click();
    });
    // The row exists in both cases, so a bad date costs a curve added through the dialog its time
    // text but not its place on the graph.
    QCOMPARE(g_->curveRows.value(0).dateTimeLabel->text(), text);
}

void AddCurveTest::latestMeasurementShadowBand() {
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", shadowBandFile(11));
    g_->p_clearBtnClicked();
    // True reads the shadow band file and plots three of its five variables, leaving out DHI- and
    // DHI+; false reads the single spectrum file.
    g_->addLastMeasurementCurves(true);
    const popupGraph& p = *g_->pGraph;
    QCOMPARE(p.p_legendArray, (QStringList{"Latest GHI", "Latest DHI", "Latest DNI"}));
    QCOMPARE(p.p_legendColor, (QList<QColor>{QColor("#0333FF"), QColor("#01DE83"), QColor("#FF40FF")}));
    QCOMPARE(p.p_legendStyle, (QList<Qt::PenStyle>{Qt::SolidLine, Qt::DashLine, Qt::DashLine}));
    // The eleventh DHI value; curve 1 is DHI in the order GHI, DHI, DNI.
    QCOMPARE(p.p_graphy.at(1).at(10), QStringLiteral("0.31"));
    QCOMPARE(g_->xAxesLabelInput->text(), QStringLiteral("Wavelength (nm)"));
    QCOMPARE(g_->yAxesLabelInput->text(), QStringLiteral("Spectral Irradiance (W/m2/um)"));
    QCOMPARE(g_->yAxesLabelInput->cursorPosition(), 0); // a narrow field shows the title's start
    QCOMPARE(p.p_xMin, 300.0);
    QCOMPARE(p.p_xMax, 310.0);
    // The lower limit is DHI's first value and the upper one is GHI's last, so the view was fitted
    // to all the curves together and not just to the first.
    QCOMPARE(p.p_yMin, 0.3);
    QCOMPARE(p.p_yMax, 1.1);
    QCOMPARE(p.legendWidth, 200.0); // "Latest GHI": 40 + 9 x 10 fits the starting width
    QCOMPARE(g_->curveRows.value(2).dateTimeLabel->text(), QStringLiteral("Mar 07, 2019 - 14:05 UTC"));
}

void AddCurveTest::latestMeasurementSingleSpectrum() {
    dir_->write("Data/RawDataFromSensor/latest_raw.raw.txt", singleSpectrumFile(4));
    g_->addLastMeasurementCurves(false);
    // The curve is named differently on this path: the dialog calls the same kind of data
    // "Spectral Irradiance".
    QCOMPARE(g_->pGraph->p_legendArray, QStringList{"Irradiance"});
    QCOMPARE(g_->pGraph->p_graphy.at(0).texts(), (QStringList{"0.5", "1.5", "2.5", "3.5"}));
    QCOMPARE(g_->pGraph->p_yMax, 3.5);
}

void AddCurveTest::latestMeasurementMissingFileAddsNothing() {
    g_->addLastMeasurementCurves(true);
    QCOMPARE(g_->pGraph->p_graphx.size(), 0);
    // The axis title reads this even though no curve was added.
    QCOMPARE(g_->xAxesLabelInput->text(), QStringLiteral("Wavelength (nm)"));
    // The same file with a valid date does give a curve in the test above, so month 13 alone makes
    // this path add nothing. The dialog is more lenient and adds such a curve with "Date unknown".
    dir_->write("Data/RawDataFromSensor/latest_raw.raw.txt", singleSpectrumFile(4, "13/01/2020"));
    g_->addLastMeasurementCurves(false);
    QCOMPARE(g_->pGraph->p_graphx.size(), 0);
}

void AddCurveTest::dialogEndingTakesItsBackdrop_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("ending");
    // Two dialogs with three endings each make six rows, named like "integration, close".
    for (const char* dialog : {"add curve", "integration"})
        for (const char* ending : {"Escape", "close", "Cancel"})
            QTest::addRow("%s, %s", dialog, ending) << dialog << ending;
}

void AddCurveTest::dialogEndingTakesItsBackdrop() {
    // However the dialog ends, nothing of its backdrop is left over the window to catch the clicks.
    QFETCH(QString, dialog);
    QFETCH(QString, ending);
    const bool addCurve = dialog == QLatin1String("add curve");
    const QString backdropName =
        addCurve ? QStringLiteral("newCurveBackdrop") : QStringLiteral("integrationBackdrop");
    // The backdrop is searched for among the application's top-level windows by object name, and
    // counts only while visible, so a hidden one not yet deleted does no harm.
    const auto backdropShown = [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [&](const QWidget* w) {
            return w->objectName() == backdropName && w->isVisible();
        });
    };
    bool ran = false;
    // withDialog is not used here because it knows just the add-curve dialog and would close it by
    // itself. The timer is again queued before the call that opens the dialog.
    QTimer::singleShot(0, g_.get(), [&] {
        ran = true;
        // The pointer is read once the dialog is open, not before. The cast gives both branches
        // the common type QDialog*.
        QDialog* open = addCurve ? static_cast<QDialog*>(g_->newCurveDialog) : g_->integrationDialog.data();
        QVERIFY(open && open->isVisible());
        QVERIFY(backdropShown());
        // Escape and close act on the dialog itself. Cancel goes through the graph window's own
        // closing method for the add-curve dialog, and through reject() for the integration
        // dialog.
        if (ending == QLatin1String("Escape"))
            QTest::keyClick(open, Qt::Key_Escape);
        else if (ending == QLatin1String("close"))
            open->close();
        else if (addCurve)
            g_->closeNewLineWindow();
        else
            open->reject();
    });
    if (addCurve)
        g_->addCurveBtn->click();
    else
        g_->integrationBtn_Clicked();
    QVERIFY(ran);
    // Retries while events are processed, so a backdrop that is removed by a queued event shortly
    // after the dialog closes still passes.
    QTRY_VERIFY(!backdropShown());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AddCurveTest)
#include "tst_addcurve.moc"
