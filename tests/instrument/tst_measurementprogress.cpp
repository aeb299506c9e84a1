// The progress plans of the two measurement sequences: the value and the step text at the start of
// every step, in both builds' sequences, and the band run's switch of plan once it knows the sun.
#include "instrument/measurementprogress.h"
#include "support/progressplans.h"

#include <QTest>

using fc::MeasurementProgress;

namespace {
// "percent|step" for every step of the plan and the end; `switchAfter` steps in, the plan becomes `then`.
QStringList walk(MeasurementProgress plan, int switchAfter = -1,
                 const MeasurementProgress& then = MeasurementProgress::singleSpectrum(false)) {
    // Takes the plan by value, so the caller's copy stays unchanged. With the default of -1 no
    // index ever matches, so there is no switch and `then` goes unused.
    QStringList out;
    // The bound is inclusive because a plan gives one point more than it has steps: the closing
    // "100|Done". stepCount() is asked again on each pass, so after a switch the length of the new
    // plan counts.
    for (int i = 0; i <= plan.stepCount(); ++i) {
        // The switch comes before next(), so exactly `switchAfter` points have been handed out by
        // the first plan. With 1, the first point is from the old plan and the second from the new
        // one.
        if (i == switchAfter)
            plan.switchTo(then);
        const fc::ProgressPoint p = plan.next();
        out << QStringLiteral("%1|%2").arg(p.percent).arg(p.step);
        if (p.percent == 100)
            break;
    }
    return out;
}
} // namespace

// Walks whole plans without any instrument. The first pair of methods compares complete lists of
// points, the second checks only the rule that must hold wherever the switch of plan falls.
class MeasurementProgressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsOfSequences_data();
    void stepsOfSequences();
    void valuesOnlyGrow_data();
    void valuesOnlyGrow();
};

void MeasurementProgressTest::stepsOfSequences_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    // A percentage is the share of exchanges already done, cut to a whole number. Here there are
    // three, one for the calibration and two for the spectrum, so the spectrum starts at 1/3,
    // which gives 33.
    QTest::newRow("single spectrum") << walk(MeasurementProgress::singleSpectrum(false))
                                     << QStringList{"0|Reading the calibration", "33|Measuring spectrum",
                                                    "100|Done"};
    QTest::newRow("single spectrum, text transfer")
        << walk(MeasurementProgress::singleSpectrum(true))
        << QStringList{"0|Checking the spectroradiometer", "33|Measuring spectrum", "100|Done"};
    // 14 exchanges: "CP", "CALB", four spectra of two, three moves and the park.
    QTest::newRow("band, four positions")
        << walk(MeasurementProgress::shadowBand(false, true)) << fc::test::kBandFourPositionsProgress;
    QTest::newRow("band, full shade")
        << walk(MeasurementProgress::shadowBand(false, false)) << fc::test::kBandFullShadeProgress;
    QTest::newRow("band, full shade chosen after the solar position")
        << walk(MeasurementProgress::shadowBand(false, true), 1,
                MeasurementProgress::shadowBand(false, false))
        << fc::test::kBandFullShadeProgress;
    // Sixteen exchanges: four before the first spectrum, four spectra of two, three moves and the
    // park. Spectrum 2 starts after seven of them, 7/16 = 43.75, shown as 43.
    QTest::newRow("band, text transfer by day") << walk(MeasurementProgress::shadowBand(true, true))
                                                << QStringList{"0|Checking the spectroradiometer",
                                                               "6|Moving band",
                                                               "12|Reading the solar position",
                                                               "18|Moving band",
                                                               "25|Spectrum 1 of 4",
                                                               "37|Moving band",
                                                               "43|Spectrum 2 of 4",
                                                               "56|Moving band",
                                                               "62|Spectrum 3 of 4",
                                                               "75|Moving band",
                                                               "81|Spectrum 4 of 4",
                                                               "93|Parking band",
                                                               "100|Done"};
    // The solar position is the third step of this sequence, so the first three points still come
    // from the day plan.
    QTest::newRow("band, text transfer at night, known after the solar position")
        << walk(MeasurementProgress::shadowBand(true, true), 3, MeasurementProgress::shadowBand(true, false))
        << fc::test::kBandTextTransferNightProgress;
}

void MeasurementProgressTest::stepsOfSequences() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QCOMPARE(steps, expected);
}

void MeasurementProgressTest::valuesOnlyGrow_data() {
    QTest::addColumn<bool>("textTransfer");
    QTest::addColumn<int>("switchAfter");
    // Position 0 switches before the first point is taken; the later ones switch with part of the
    // longer plan already reported.
    for (bool tt : {false, true})
        for (int at = 0; at <= 5; ++at)
            QTest::addRow("%s, shorter plan from step %d", tt ? "text transfer" : "standard", at) << tt << at;
}

void MeasurementProgressTest::valuesOnlyGrow() {
    QFETCH(bool, textTransfer);
    QFETCH(int, switchAfter);
    const QStringList steps = walk(MeasurementProgress::shadowBand(textTransfer, true), switchAfter,
                                   MeasurementProgress::shadowBand(textTransfer, false));
    // Starting at -1 lets the opening 0 pass the strict comparison. A repeated value fails as well
    // as a falling one.
    int last = -1;
    for (const QString& s : steps) {
        const int percent = s.section('|', 0, 0).toInt();
        QVERIFY2(percent > last, qPrintable(steps.join(", ")));
        last = percent;
    }
    // Also catches a walk that runs out of passes before the plan has reached its end.
    QCOMPARE(last, 100);
}

QTEST_APPLESS_MAIN(MeasurementProgressTest)
#include "tst_measurementprogress.moc"
