// The graph tool's pure rules: row keys, list heights, file kinds and variables, the date-time text
// and band integration.
#include "logic/bandintegration.h"
#include "logic/curvekeys.h"
#include "logic/datasources.h"

#include <QTest>

using fc::graph::FileKind;
// Makes the enum usable as a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(FileKind)

class GraphDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysNeverGivenTwiceUntilClear();
    void keysPlotIndexSkipsReferenceMarker();
    void listHeights_data();
    void listHeights();
    void fileKind_data();
    void fileKind();
    void dateTimeText_data();
    void dateTimeText();
    void bandIntegral_data();
    void bandIntegral();
    void customBand_data();
    void customBand();
    void resultText_data();
    void resultText();
    void photonQuantityText_data();
    void photonQuantityText();
};

// Keys identify rows for as long as the list lives, so a removed key is not handed out again and
// an old reference cannot come to mean a new row. remove() returns the list position the key had,
// or -1 when it is not there: after A is removed and D added the keys are 1, 2, 3, and key 2 sits
// at position 1.
void GraphDataTest::keysNeverGivenTwiceUntilClear() {
    fc::graph::CurveKeys keys;
    QCOMPARE(keys.add(), 0); // A
    QCOMPARE(keys.add(), 1); // B
    QCOMPARE(keys.add(), 2); // C
    QCOMPARE(keys.remove(0), 0);
    QCOMPARE(keys.add(), 3); // D
    QCOMPARE(keys.keys(), (std::vector<int>{1, 2, 3}));
    QCOMPARE(keys.listPosition(3), 2);
    QCOMPARE(keys.remove(2), 1);
    QCOMPARE(keys.remove(2), -1);
    QCOMPARE(keys.listPosition(0), -1);
    keys.remove(1);
    keys.remove(3);
    QCOMPARE(keys.add(), 4); // an empty list still does not reuse keys
    // Only clear() starts the numbering again at 0.
    keys.clear();
    QCOMPARE(keys.rows(), 0);
    QCOMPARE(keys.add(), 0);
}

void GraphDataTest::keysPlotIndexSkipsReferenceMarker() {
    // A reference spectrum shown first, then the rows 1 and 3: keys are found by value, never by place.
    const QVariantList model{QStringLiteral("N/A"), 1, 3};
    QCOMPARE(fc::graph::plotIndexOfKey(model, 1), 1);
    QCOMPARE(fc::graph::plotIndexOfKey(model, 3), 2);
    // The marker must not match key 0, although text that is no number converts to 0 in Qt. The
    // next check goes further: even the text "0" is not the key 0, as only a number in the model
    // counts.
    QCOMPARE(fc::graph::plotIndexOfKey(model, 0), -1);
    QCOMPARE(fc::graph::plotIndexOfKey({QStringLiteral("0")}, 0), -1);
}

// Each entry in heights is the list height after the step at the same place in steps. Adding gives
// 60 per row up to three rows and then keeps the height it finds. Removing sets 60 per remaining
// row once fewer than six remain, so going from six rows to five raises the height from 180 to
// 300.
void GraphDataTest::listHeights_data() {
    QTest::addColumn<QString>("steps"); // + adds a row, - removes one
    QTest::addColumn<QList<int>>("heights");
    QTest::newRow("grows to three rows then stays") << "+++++" << QList<int>{60, 120, 180, 180, 180};
    QTest::newRow("shrinks once fewer than six remain")
        << "++++++---" << QList<int>{60, 120, 180, 180, 180, 180, 300, 240, 180};
    QTest::newRow("last row removed") << "+-" << QList<int>{60, 0};
    // The sixth row is added at a height of 300 and leaves it there, although the first time six
    // rows were reached the height was 180. The height thus depends on the path taken, not on the
    // row count alone.
    QTest::newRow("regrows after shrinking")
        << "++++++-+" << QList<int>{60, 120, 180, 180, 180, 180, 300, 300};
}

// Replays the steps and feeds each returned height into the next call, as the rules depend on the
// present height. The row count is changed before the call, so the functions get the number of
// rows after the step.
void GraphDataTest::listHeights() {
    QFETCH(QString, steps);
    QFETCH(QList<int>, heights);
    int rows = 0;
    int height = fc::graph::kEmptyCurveListHeight;
    QList<int> got;
    for (QChar step : steps) {
        if (step == '+')
            height = fc::graph::curveListHeightAfterAdd(++rows, height);
        else
            height = fc::graph::curveListHeightAfterRemove(--rows, height);
        got << height;
    }
    QCOMPARE(got, heights);
}

void GraphDataTest::fileKind_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<int>("variables");
    QTest::newRow("shadow band") << "/x/Data/RawDataFromSensor/20260301-120000.rsb.txt"
                                 << FileKind::ShadowBand << 5;
    QTest::newRow("single spectrum") << "/x/Data/20260301-120000.raw.txt" << FileKind::SingleSpectrum << 1;
    QTest::newRow("latest copies") << "latest_data.rsb.txt" << FileKind::ShadowBand << 5;
    // With both marks in the name, rsb decides. Only the file name is searched, and in lower case,
    // as the rows below show.
    QTest::newRow("rsb wins over raw") << "/d/raw_rsb.txt" << FileKind::ShadowBand << 5;
    QTest::newRow("folder name does not count") << "/rsb/raw/notes.txt" << FileKind::Unknown << 0;
    QTest::newRow("model spectrum") << "/Data/CORVANE_Spectra/scn.s.txt" << FileKind::Unknown << 0;
    QTest::newRow("case matters") << "/d/X.RAW.txt" << FileKind::Unknown << 0;
}

void GraphDataTest::fileKind() {
    QFETCH(QString, path);
    QFETCH(FileKind, kind);
    QFETCH(int, variables);
    QCOMPARE(fc::graph::fileKind(path), kind);
    // The number of variable labels follows from the kind alone: five for a shadow band file, one
    // for a single spectrum and none for an unknown file.
    QCOMPARE(fc::graph::variableLabels(kind).size(), variables);
}

// Both header lines go in whole, label included, and the seconds are dropped from the result. The
// rows that expect no text cover months outside 01 to 12, dates that are incomplete or lack the
// blank after the label, and lines that are no header at all.
void GraphDataTest::dateTimeText_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("text"); // empty: no text
    QTest::newRow("march") << "Date_(mm/dd/yyyy): 03/07/2019"
                           << "UTC_Time_(HH:MM:SS): 14:05:09"
                           << "Mar 07, 2019 - 14:05 UTC";
    QTest::newRow("july") << "Date_(mm/dd/yyyy): 07/04/2020"
                          << "UTC_Time_(HH:MM:SS): 09:30:00"
                          << "Jul 04, 2020 - 09:30 UTC";
    QTest::newRow("december with CR LF") << "Date_(mm/dd/yyyy): 12/31/2025\r\n"
                                         << "UTC_Time_(HH:MM:SS): 23:59:59\r\n"
                                         << "Dec 31, 2025 - 23:59 UTC";
    QTest::newRow("month 13") << "Date_(mm/dd/yyyy): 13/01/2020"
                              << "UTC_Time_(HH:MM:SS): 09:30:00"
                              << "";
    QTest::newRow("month 00") << "Date_(mm/dd/yyyy): 00/01/2020"
                              << "UTC_Time_(HH:MM:SS): 09:30:00"
                              << "";
    // The month has to be two ASCII digits. Qt's number conversion would accept " 3" and "+3", so
    // this row and the next hold the rule that a successful conversion is not enough.
    QTest::newRow("month with a blank") << "Date_(mm/dd/yyyy):  3/07/2019"
                                        << "UTC_Time_(HH:MM:SS): 14:05:09"
                                        << "";
    QTest::newRow("signed month") << "Date_(mm/dd/yyyy): +3/07/2019"
                                  << "UTC_Time_(HH:MM:SS): 14:05:09"
                                  << "";
    QTest::newRow("Arabic-Indic month")
        << QString::fromUtf8("Date_(mm/dd/yyyy): \u0660\u0663/07/2019") << "UTC_Time_(HH:MM:SS): 14:05:09"
        << "";
    QTest::newRow("no blank") << "03/07/2019"
                              << "UTC_Time_(HH:MM:SS): 14:05:09"
                              << "";
    QTest::newRow("short date") << "Date: 03/07"
                                << "UTC_Time_(HH:MM:SS): 14:05:09"
                                << "";
    QTest::newRow("data line") << "300.0\t1.5"
                               << "301.0\t1.6"
                               << "";
}

void GraphDataTest::dateTimeText() {
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, text);
    const auto got = fc::graph::dateTimeText(date, time);
    // A missing result turns into a null string, which Qt compares equal to the empty text in the
    // table.
    QCOMPARE(got.value_or(QString()), text);
}

void GraphDataTest::bandIntegral_data() {
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("area");
    const QStringList xs{"300", "400", "500", "700", "800"};
    const QStringList ys{"1", "1", "2", "2", "4"};
    // Trapezoids between neighbouring points: 100 x 1 = 100, 100 x 1.5 = 150, 200 x 2 = 400 and
    // 100 x 3 = 300, together 950.
    QTest::newRow("total") << xs << ys << 0.0 << 5000.0 << (100 + 150 + 400 + 300.0);
    // The step ending at 400 is not inside (x above the lower bound), the one ending at 700 is.
    QTest::newRow("PAR") << xs << ys << 400.0 << 700.0 << (150 + 400.0);
    // A step belongs to the band that contains its right end. The step from 400 to 500 spans this
    // whole band but ends at 500, beyond the upper bound, so nothing is added; steps are not cut
    // at the bounds.
    QTest::newRow("band without points") << xs << ys << 401.0 << 499.0 << 0.0;
    // Both steps touching the unreadable point drop out and the gap is not bridged: joining 300 to
    // 500 would add 300, but only the 400 from 500 to 700 remains.
    QTest::newRow("unreadable point skipped")
        << QStringList{"300", "x", "500", "700"} << QStringList{"1", "1", "2", "2"} << 0.0 << 5000.0 << 400.0;
    QTest::newRow("single point") << QStringList{"500"} << QStringList{"1"} << 0.0 << 5000.0 << 0.0;
}

void GraphDataTest::bandIntegral() {
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, area);
    QCOMPARE(fc::graph::bandIntegral(xs, ys, {lower, upper}), area);
}

// A band is accepted only when both texts are whole numbers and the lower one is strictly smaller.
// Anything else gives no value, so a caller has to check for one before integrating.
void GraphDataTest::customBand_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("valid");
    QTest::newRow("whole numbers") << "400"
                                   << "700" << true;
    QTest::newRow("decimal") << "400.5"
                             << "700" << false;
    QTest::newRow("equal") << "500"
                           << "500" << false;
    QTest::newRow("reversed") << "700"
                              << "400" << false;
    QTest::newRow("empty") << ""
                           << "700" << false;
}

void GraphDataTest::customBand() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(bool, valid);
    QCOMPARE(fc::graph::customBand(lower, upper).has_value(), valid);
}

// The sum arrives as curve value times nm. For a curve per um it is divided by 1000, for one per
// nm it stays as it is, and for an unknown unit it is shown unscaled with a remark in place of
// W/m^2.
void GraphDataTest::resultText_data() {
    QTest::addColumn<QString>("unitTitle");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("text");
    // A measured GHI of ~1400 W/m2/um over 400-700 nm: 420,000 as summed, 420 W/m2.
    QTest::newRow("measurement axis, W/m2/um")
        << "Spectral Irradiance (W/m2/um)" << 420000.0 << "PAR:\t420.0  W/m^2";
    // The unit is found inside a longer title. 123456 / 1000 = 123.456 shows as 123.46, whereas
    // 420 above keeps one decimal as 420.0.
    QTest::newRow("file column header") << "GHI (W/m2/um)" << 123456.0 << "PAR:\t123.46  W/m^2";
    QTest::newRow("W/m2/nm as is") << "W/m2/nm" << 123.456 << "PAR:\t123.46  W/m^2";
    QTest::newRow("unknown unit: the raw sum, saying so")
        << "Counts" << 1000.0 << "PAR:\t1000.0  (sum of value x nm, curve unit unknown)";
}

void GraphDataTest::resultText() {
    QFETCH(QString, unitTitle);
    QFETCH(double, sum);
    QFETCH(QString, text);
    QCOMPARE(fc::graph::integrationResultText("PAR:\t", sum, fc::spectralUnitOf(unitTitle)), text);
}

// The APE is a ratio of two integrals of the same curve, so its scale cancels: 867888 / 490000 =
// 1.77 in all three rows, even without a known unit. The PPFD is an absolute amount, 0.0083594 x
// 165000 = 1379.3, which grows with the scale and cannot be given when the unit is unknown.
void GraphDataTest::photonQuantityText_data() {
    QTest::addColumn<QString>("unitTitle");
    QTest::addColumn<QString>("ape");
    QTest::addColumn<QString>("ppfd");
    // A flat 1000 W/m2/um (1 W/m2/nm) from 300 to 1100 nm: PPFD 0.0083594 x (700^2 - 400^2) / 2,
    // APE 1239.84 x 700 / ((1050^2 - 350^2) / 2).
    QTest::newRow("W/m2/um") << "Spectral Irradiance (W/m2/um)"
                             << "APE:\t1.77  eV (350-1050 nm)"
                             << "PPFD:\t1379.3  umol/m^2/s";
    QTest::newRow("W/m2/nm: the same curve 1000 times larger") << "W/m2/nm"
                                                               << "APE:\t1.77  eV (350-1050 nm)"
                                                               << "PPFD:\t1379301.0  umol/m^2/s";
    QTest::newRow("unit unknown: no PPFD") << "Counts"
                                           << "APE:\t1.77  eV (350-1050 nm)"
                                           << "PPFD:\tnone (curve unit unknown)";
}

void GraphDataTest::photonQuantityText() {
    QFETCH(QString, unitTitle);
    QFETCH(QString, ape);
    QFETCH(QString, ppfd);
    QStringList xs, ys;
    // Steps of 10 nm put samples exactly on the band edges 350, 400, 700 and 1050, so the results
    // can be compared with the closed formulas above. The curve also reaches beyond 350 and 1050,
    // which shows that the parts outside the APE band are left out.
    for (int x = 300; x <= 1100; x += 10) {
        xs << QString::number(x);
        ys << QStringLiteral("1000");
    }
    QCOMPARE(fc::graph::apeResultText(xs, ys), ape);
    QCOMPARE(fc::graph::ppfdResultText(xs, ys, fc::spectralUnitOf(unitTitle)), ppfd);
}

// No application object is created; these rules work on plain values and need no event loop.
QTEST_APPLESS_MAIN(GraphDataTest)
#include "tst_graphdata.moc"
