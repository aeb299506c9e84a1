// Every measurement checked as the station takes it, against the simulated instruments: a saturated
// spectrum and a misaligned band end up as flags in the day's summary row and as the dashboard's badge;
// a clean measurement stays free of them, and the text-transfer dialect (no raw counts) raises no
// exposure flag. The measurement counts in the station's health by its summary's result.
#include "app/fieldconsole.h"
#include "app/stationnetwork.h"
#include "base/dialect.h"
#include "dashboard/dashboardpage.h"
#include "logic/daysummary.h"
#include "logic/summariser.h"
#include "logic/sunrise_sunset.h"
#include "support/kx929simprocess.h"
#include "support/simulatorwindow.h"
#include "support/testprogramdir.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>

using fc::test::Kx929Sim;
using fc::test::TestProgramDir;
namespace flag = fc::quality::flag;

class QualityRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void measurementFlagsReachSummaryAndBadge_data();
    void measurementFlagsReachSummaryAndBadge();

private:
    std::unique_ptr<TestProgramDir> dir_;
    QStringList popups_;
    WindowServices services_;
};

void QualityRunTest::init() {
    dir_ = std::make_unique<TestProgramDir>();
    popups_.clear();
    services_ = fc::test::simulatorWindowServices(&popups_);
}

void QualityRunTest::measurementFlagsReachSummaryAndBadge_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<bool>("withBand");
    QTest::addColumn<QString>("flagName"); // raised; empty: none of the two
    QTest::newRow("clean single spectrum") << QStringList{} << false << QString();
    QTest::newRow("saturated single spectrum")
        << QStringList{"--fault", "RB,0=saturated"} << false << flag::kSaturated;
    QTest::newRow("misaligned band") << QStringList{"--fault", "#MB,0=misaligned"} << true
                                     << flag::kShadeDeeperThanSides;
}

void QualityRunTest::measurementFlagsReachSummaryAndBadge() {
    QFETCH(QStringList, faults);
    QFETCH(bool, withBand);
    QFETCH(QString, flagName);
    // The checks of the sun's position and of the shade need the sun up at the station's site when it
    // measures: the site is put under the sun of the moment (on the equator, at the sun's longitude),
    // and the band is told the elevation computed there.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double hours = now.time().msecsSinceStartOfDay() / 3.6e6;
    const fc::Site site{0.0, std::remainder(-15.0 * (hours - 12.0), 360.0)};
    if (withBand)
        faults << "--sun"
               << QStringLiteral("180.0,%1,10.0").arg(90.0 - fc::solarZenithDegrees(now, site), 0, 'f', 2);
    Kx929Sim sim(faults);
    QVERIFY2(!sim.port().isEmpty(), "the simulator did not start");
    QByteArray settings = dir_->read("Settings/default.txt");
    settings.replace("serial_929_comport = None", "serial_929_comport = " + sim.port().toUtf8());
    const QByteArray longitude = QByteArray::number(site.longitude, 'f', 3);
    settings.replace("rsb_latit = +39.742", "rsb_latit = +0.000");
    settings.replace("rsb_longit = -105.178",
                     "rsb_longit = " + (site.longitude < 0 ? longitude : "+" + longitude));
    settings.replace("rsb_EW = 1", site.longitude < 0 ? "rsb_EW = 1" : "rsb_EW = 0");
    dir_->write("Settings/settings.txt", settings);
    const QString port = sim.port();
    services_.device.listPorts = [port] { return QStringList{port}; };

    FieldConsole w(1920, 1080, dir_->dir(), services_);
    QSignalSpy summarised(&w.summariser(), &fc::Summariser::summarised);
    QTest::mouseClick(w.connectBtn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.kx929Connected, 60000);
    if (withBand) {
        w.dashMeasRSB_CB->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.statGBInst2MeasLbl->text(), QStringLiteral("Connected"), 60000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(w.dashStartRunBtn->isEnabled(), 60000);
    w.dashStartRunBtn->click();
    QTRY_COMPARE_WITH_TIMEOUT(summarised.size(), 1, 180000);

    const auto row = summarised.at(0).at(0).value<fc::summary::Row>();
    const auto rows = fc::summary::readDayFile(fc::summary::dayFilePath(dir_->dir(), row.timeUtc.date()));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    QVERIFY(rows->first().sameCells(row));
    QCOMPARE(rows->first().kind.has_value(), true);
    const QStringList names = row.flagNames();
    // The text-transfer dialect reads no raw counts: no exposure flag, whatever the detector saw.
    if (fc::textTransfer()) {
        QVERIFY2(!names.contains(flag::kSaturated) && !names.contains(flag::kUnderexposed),
                 qPrintable(names.join("; ")));
        if (flagName == flag::kSaturated)
            flagName.clear();
    }
    if (flagName.isEmpty()) {
        QVERIFY2(!names.contains(flag::kSaturated) && !names.contains(flag::kShadeDeeperThanSides),
                 qPrintable(names.join("; ")));
    } else {
        QVERIFY2(names.contains(flagName), qPrintable(names.join("; ")));
    }
    // The dashboard's badge says the result, its tooltip the reasons.
    QCOMPARE(w.dashboardPage->lastmeasResultLbl->text(), fc::quality::resultName(row.result).toUpper());
    if (!flagName.isEmpty())
        QVERIFY(w.dashboardPage->lastmeasResultLbl->toolTip().contains(flagName + ": "));
    QVERIFY(w.dashboardPage->lastmeasGHIValueLbl->text().endsWith(QStringLiteral("W/m\u00b2")));
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('|')));
    QTRY_COMPARE_WITH_TIMEOUT(w.dashStartRunBtn->text(), QStringLiteral("MEASURE"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(w.dashStartRunBtn->isEnabled(), 60000);
    // The station's health counts the measurement by its summary's result.
    QMap<QString, quint64> counted{{fc::quality::resultName(row.result), 1}};
    QTRY_COMPARE_WITH_TIMEOUT(w.network()->metrics().counters().measurements, counted, 60000);
}

QTEST_MAIN(QualityRunTest)
#include "tst_qualityrun.moc"
