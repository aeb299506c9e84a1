// The daily summary table (written and read back exactly, damage refused) and the rows made from
// measurement files as a measurement writes them, readable or not.
#include "base/numberform.h"
#include "instrument/datafiles.h"
#include "logic/daysummary.h"
#include "logic/extraterrestrial.h"
#include "logic/measurementsummary.h"
#include "support/testprogramdir.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

using fc::quality::Kind;
using fc::quality::Result;
using fc::summary::Row;
namespace flag = fc::quality::flag;

// addColumn and QFETCH carry their values as meta types, so these have to be declared, at global
// scope and before their first use.
Q_DECLARE_METATYPE(std::optional<Kind>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(QVector<fc::summary::Row>)

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Fills every cell, with values that show careless number formatting: a sum that is not exactly
// 0.3, a negative zero, a third and the smallest normal double. The two flags exercise the joined
// flags cell.
Row sampleRow() {
    Row r;
    r.timeUtc = utc(2026, 12, 16, 0, 19, 17);
    r.file = QStringLiteral("20261215-171917.rsb.txt");
    r.kind = Kind::BandFourPosition;
    r.solarZenithDegrees = 0.1 + 0.2; // 0.30000000000000004: every digit must come back
    r.ghi = 1000.370656;
    r.dhi = 1e-05;
    // Compares equal to 0.0, so it is the text comparison in tableFormatOfOneRow(), with its
    // "-0.0", that pins the sign.
    r.dni = -0.0;
    r.par = 429.8311;
    r.ppfd = 1977.86788;
    r.apeGhi = 1.876087;
    r.apeDni = 1.7;
    r.diffuseFraction = 1.0 / 3;
    r.exposureSeconds = 0.12;
    r.peakFraction = std::numeric_limits<double>::min();
    r.result = Result::Suspect;
    // The reasons do not go into the table. The names alone share one cell, as "sides differ;GHI
    // extremely rare".
    r.flags = {{flag::kSidesDiffer, QStringLiteral("the two partial shades differ")},
               {flag::kGhiRare, QStringLiteral("GHI 1200 W/m2 is above the extremely rare limit")}};
    return r;
}

fc::StationValues station() {
    fc::StationValues s;
    s.latitude = QStringLiteral("39.742");
    s.longitude = QStringLiteral("-105.178");
    s.serialNo = QStringLiteral("SN-9291024");
    s.firmware = QStringLiteral("2.1.7");
    s.coefficientsText = QStringLiteral("400,1,0,0,0,0");
    s.coefficients = {400, 1, 0, 0, 0, 0}; // 400 ... 700 nm in 1 nm steps
    return s;
}

// 301 points cover 400 to 700 nm in 1 nm steps with both ends counted, which matches the
// coefficients in station().
QStringList flat(double value, int n = 301) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << fc::formatNumber(value);
    return out;
}

// A shadow band file, flat spectra: GHI 1000, DHI 200, the sides 260 and 240, DNI 900 W/m2/um.
QByteArray bandFile(const QDateTime& t, bool partials, bool latest = false) {
    fc::BandSpectrumFile f;
    f.station = station();
    f.exposure = QStringLiteral("0.25");
    f.azimuth = QStringLiteral("180.0");
    f.elevation = QStringLiteral("26.80");
    f.zenith = QStringLiteral("63.2");
    f.shade = QStringLiteral("0.0");
    f.ghi = flat(1000);
    f.dhi = flat(200);
    f.dni = flat(900);
    f.partialShade = partials;
    // Ties the column header of the latest copy to the partial shades: bandFile(t, false, true)
    // gives a latest copy without that line.
    f.columnHeaderInLatest = partials;
    if (partials) {
        f.edgeAngle = QStringLiteral("5.0");
        f.dhiMinus = flat(260);
        f.dhiPlus = flat(240);
    }
    return fc::crlfText(fc::bandFileLines(f, t, t, latest));
}

QByteArray rawFile(const QDateTime& t) {
    fc::RawSpectrumFile f;
    f.station = station();
    f.exposure = QStringLiteral("0.1");
    f.sensorType = QStringLiteral("KX929");
    f.irradiance = flat(1000);
    return fc::crlfText(fc::rawFileLines(f, t, t));
}

const fc::quality::Spectrum& extraterrestrial() {
    // Loaded on first use and kept for all later tests. The folder object ends with the lambda, so
    // the spectrum has to be complete in memory by then.
    static const fc::quality::Spectrum s = [] {
        fc::test::TestProgramDir dir;
        return fc::quality::loadExtraterrestrial(dir.dir());
    }();
    return s;
}

} // namespace

class DaySummaryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableRoundTripsEveryValueExactly();
    void tableFormatOfOneRow();
    void tableRowsInTimeOrder();
    void tableReadsAnyLineEnd_data();
    void tableReadsAnyLineEnd();
    void tableDamaged_data();
    void tableDamaged();
    void dayFileWrittenWholeInItsFolder();
    void measurementFile_data();
    void measurementFile();
    void unreadableFile_data();
    void unreadableFile();
    void dayByHeaderTimeKeepingLiveOnlyCells();
    void needsRebuildMissingDamagedOrOlder();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir dir_;
};

QString DaySummaryTest::write(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    // QVERIFY returns without a value and does not compile in a function that returns a string, so
    // a failure here ends the program through qFatal.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write fixture");
    f.write(bytes);
    return f.fileName();
}

void DaySummaryTest::tableRoundTripsEveryValueExactly() {
    Row a = sampleRow();
    Row b;
    b.timeUtc = utc(2026, 12, 16, 23, 59, 59);
    b.file = QStringLiteral("odd, \"name\".raw.txt"); // quoted as RFC 4180 says
    b.kind = Kind::Single;
    b.ghi = 12.5; // every other cell empty: the quantity does not apply
    Row c;
    c.timeUtc = utc(2026, 12, 16, 12, 0, 0);
    c.file = QStringLiteral("20261216-050000.rsb.txt");
    c.result = Result::Bad;
    c.flags = {{flag::kUnreadable, QStringLiteral("cannot open the file")}};
    // Passed as a, b, c but ordered by time, 00:19:17, 12:00:00, 23:59:59, so b and c change
    // places on the way back.
    const auto back = fc::summary::parseDayCsv(fc::summary::dayCsv({a, b, c}));
    QVERIFY(back);
    QCOMPARE(back->size(), 3);
    QVERIFY(back->at(0).sameCells(a));
    QVERIFY(back->at(1).sameCells(c));
    QVERIFY(back->at(2).sameCells(b));
    QVERIFY(!back->at(2).kind.has_value() || *back->at(2).kind == Kind::Single);
    QVERIFY(!back->at(2).dhi.has_value());
    // Read back by name, each flag carries its general reason.
    QCOMPARE(back->at(1).flags.first().reason, fc::quality::generalReason(flag::kUnreadable));
}

void DaySummaryTest::tableFormatOfOneRow() {
    const QByteArray csv = fc::summary::dayCsv({sampleRow()});
    // Fixes the layout byte for byte: 16 columns, CR LF after each line, and for each number
    // enough digits to read back the same double, such as 0.30000000000000004. A change of format
    // that still round-trips fails here.
    QCOMPARE(csv,
             QByteArray("time_utc,file,kind,solar_zenith_deg,ghi_wm2,dhi_wm2,dni_wm2,par_wm2,ppfd_umol_m2_s,"
                        "ape_ghi_ev,ape_dni_ev,diffuse_fraction,exposure_s,peak_fraction,result,flags\r\n"
                        "2026-12-16T00:19:17Z,20261215-171917.rsb.txt,band4,0.30000000000000004,1000.370656,"
                        "1e-05,-0.0,429.8311,1977.86788,1.876087,1.7,0.3333333333333333,0.12,"
                        "2.2250738585072014e-308,suspect,sides differ;GHI extremely rare\r\n"));
}

void DaySummaryTest::tableRowsInTimeOrder() {
    Row late = sampleRow(), early = sampleRow();
    late.timeUtc = utc(2026, 12, 16, 18, 0, 0);
    late.file = QStringLiteral("late");
    early.timeUtc = utc(2026, 12, 16, 6, 0, 0);
    early.file = QStringLiteral("early");
    const auto back = fc::summary::parseDayCsv(fc::summary::dayCsv({late, early}));
    QCOMPARE(back->at(0).file, QStringLiteral("early"));
    QCOMPARE(back->at(1).file, QStringLiteral("late"));
    // A row for a file already there replaces it.
    Row again = late;
    again.result = Result::Bad;
    // The new row shares its file name with late, so two rows stay two, and the one at index 1
    // changes from Suspect to Bad.
    const auto rows = fc::summary::withRow({early, late}, again);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).result, Result::Bad);
}

// Other programs write these tables too: any RFC 4180 line end reads, and so does a last row
// without one. The rows must come back cell for cell.
void DaySummaryTest::tableReadsAnyLineEnd_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<Row>>("rows");
    Row odd = sampleRow();
    // Each row is a minute later than the one before, so ordering by time keeps the sequence of
    // rows and the test can compare index by index.
    odd.timeUtc = odd.timeUtc.addSecs(60);
    // Holds a comma, quotes and a line break at once. A reader that splits the text at line ends
    // before it looks at quotes would break this row in two.
    odd.file = QStringLiteral("with, comma \"and\r\nline break\".txt");
    odd.flags.clear();
    odd.result = Result::Good;
    Row last = sampleRow();
    last.timeUtc = last.timeUtc.addSecs(120);
    last.file = QStringLiteral("last.rsb.txt");
    const QVector<Row> rows{sampleRow(), odd, last};
    const QByteArray crlf = fc::summary::dayCsv(rows);
    QTest::newRow("CR LF") << crlf << rows;
    QByteArray lf = crlf;
    // The first replace turns every CR LF into LF, the one inside the quoted name too. The second
    // puts that one back, since it is data and must come back unchanged.
    lf.replace("\r\n", "\n").replace("and\nline", "and\r\nline"); // the name keeps its own
    QTest::newRow("LF") << lf << rows;
    QTest::newRow("last row without line end") << crlf.chopped(2) << rows;
    QTest::newRow("LF, last row without line end") << lf.chopped(1) << rows;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf" + crlf) << rows;
    // A table without rows is valid: the parser must return an empty list, which is different from
    // returning no value.
    QTest::newRow("header only") << crlf.left(crlf.indexOf("\r\n") + 2) << QVector<Row>();
}

void DaySummaryTest::tableReadsAnyLineEnd() {
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<Row>, rows);
    QString problem;
    const auto back = fc::summary::parseDayCsv(bytes, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(back->at(i).sameCells(rows.at(i)), qPrintable(back->at(i).file));
}

// Each of these tables has to be refused as a whole. A sound row has 16 fields, so 15 commas
// outside quotes, even when most cells are empty.
void DaySummaryTest::tableDamaged_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = fc::summary::dayCsv({sampleRow()});
    const QByteArray header = good.left(good.indexOf("\r\n") + 2);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another header") << QByteArray("a,b\r\n");
    // Ends after the result with 15 fields: the comma that would introduce an empty flags cell is
    // not there.
    QTest::newRow("a field missing") << QByteArray(header +
                                                   "2026-12-16T00:19:17Z,f,single,,,,,,,,,,,,good\r\n");
    QTest::newRow("cut inside a quoted field") << QByteArray(good.left(good.size() - 10) + ",\"sides");
    QTest::newRow("number that does not read")
        << QByteArray(header + "2026-12-16T00:19:17Z,f,single,x,,,,,,,,,,,good,\r\n");
    QTest::newRow("time that does not read")
        << QByteArray(header + "yesterday,f,single,,,,,,,,,,,,good,\r\n");
    QTest::newRow("unknown result") << QByteArray(header +
                                                  "2026-12-16T00:19:17Z,f,single,,,,,,,,,,,,fine,\r\n");
    QTest::newRow("NUL bytes") << QByteArray(header + QByteArray(40, '\0'));
    const QByteArray row = good.mid(header.size());
    // A whole row comes before the cut one, and still no rows are returned: a table read in part
    // would look like a complete one.
    QTest::newRow("last row cut short") << QByteArray(good + row.left(row.size() / 2));
    // Cuts 1000.370656 after "1000", which would pass as a number by itself. The fields that
    // should follow it are what gives the damage away.
    QTest::newRow("last row cut inside a number")
        << QByteArray(header + row.left(row.indexOf("1000.37") + 4));
    // Header and row both gain a seventeenth field, so their counts agree and the refusal has to
    // come from checking the header against the known columns.
    QTest::newRow("an unknown extra column")
        << QByteArray(header.chopped(2) + ",extra\r\n" + row.chopped(2) + ",x\r\n");
    QTest::newRow("a blank line between rows") << QByteArray(good + "\r\n" + row);
    QTest::newRow("quote inside an unquoted field") << QByteArray(header + row).replace("band4", "ba\"nd4");
    QTest::newRow("text after a closing quote")
        << QByteArray(header + "2026-12-16T00:19:17Z,\"f\"x,single,,,,,,,,,,,,good,\r\n");
    QTest::newRow("unknown kind") << QByteArray(header + row).replace("band4", "band5");
}

void DaySummaryTest::tableDamaged() {
    QFETCH(QByteArray, bytes);
    QString problem;
    QVERIFY(!fc::summary::parseDayCsv(bytes, &problem));
    QVERIFY(!problem.isEmpty());
}

void DaySummaryTest::dayFileWrittenWholeInItsFolder() {
    fc::test::TestProgramDir dir;
    const QString path = fc::summary::dayFilePath(dir.dir(), QDate(2026, 12, 16));
    QVERIFY(path.endsWith(QStringLiteral("/Data/Summary/20261216.csv")));
    QVERIFY(!fc::summary::readDayFile(path));
    fc::summary::writeDayFile(path, {sampleRow()});
    const auto back = fc::summary::readDayFile(path);
    QVERIFY(back);
    QVERIFY(back->first().sameCells(sampleRow()));
    QCOMPARE(fc::summary::dayOfFileName(QStringLiteral("20261216.csv")),
             std::optional<QDate>(QDate(2026, 12, 16)));
    // A name with anything after .csv is not a day table, so a temporary file in the folder is not
    // taken for one.
    QVERIFY(!fc::summary::dayOfFileName(QStringLiteral("20261216.csv.tmp")));
}

void DaySummaryTest::measurementFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<Kind>>("kind");
    QTest::addColumn<std::optional<double>>("dhi");
    QTest::addColumn<std::optional<double>>("diffuseFraction");
    // The headers say 19:00 UTC while the stamped names say 12:00. The two agree only in a zone
    // seven hours behind UTC.
    const QDateTime t = utc(2026, 12, 16, 19, 0, 0);
    // Flat spectra over 400-700 nm in W/m2/um: GHI 1000 x 300 / 1000 = 300 W/m2, DHI 60 W/m2.
    QTest::newRow("single spectrum") << "20261216-120000.raw.txt" << rawFile(t)
                                     << std::optional<Kind>(Kind::Single) << std::optional<double>()
                                     << std::optional<double>();
    // DHI is 200 x 300 / 1000 = 60 W/m2 and the diffuse fraction 60 / 300 = 0.2. The sides at 260
    // and 240 do not change the expected DHI.
    QTest::newRow("four positions") << "20261216-120000.rsb.txt" << bandFile(t, true)
                                    << std::optional<Kind>(Kind::BandFourPosition)
                                    << std::optional<double>(60.0) << std::optional<double>(0.2);
    QTest::newRow("full shade only") << "20261216-120000.rsb.txt" << bandFile(t, false)
                                     << std::optional<Kind>(Kind::BandFullShade)
                                     << std::optional<double>(60.0) << std::optional<double>(0.2);
    QTest::newRow("latest copy without column header")
        << "latest_data.rsb.txt" << bandFile(t, false, true) << std::optional<Kind>(Kind::BandFullShade)
        << std::optional<double>(60.0) << std::optional<double>(0.2);
}

void DaySummaryTest::measurementFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<Kind>, kind);
    QFETCH(std::optional<double>, dhi);
    QFETCH(std::optional<double>, diffuseFraction);
    const Row r = fc::summary::summarizeFile(write(name, bytes), extraterrestrial());
    QCOMPARE(r.file, name);
    // The header's UTC date and time, not the file name's local stamp.
    QCOMPARE(r.timeUtc, utc(2026, 12, 16, 19, 0, 0));
    QVERIFY(r.kind == kind);
    QVERIFY(std::abs(*r.ghi - 300.0) < 1e-9);
    QVERIFY(std::abs(*r.par - 300.0) < 1e-9);
    // PPFD of a flat 1 W/m2/nm over 400-700 nm: 0.0083594 x (700^2 - 400^2) / 2.
    QVERIFY(std::abs(*r.ppfd - 0.0083594 * 165000) < 1e-6);
    QCOMPARE(r.dhi.has_value(), dhi.has_value());
    if (dhi)
        QVERIFY(std::abs(*r.dhi - *dhi) < 1e-9);
    QCOMPARE(r.diffuseFraction.has_value(), diffuseFraction.has_value());
    if (diffuseFraction)
        QVERIFY(std::abs(*r.diffuseFraction - *diffuseFraction) < 1e-12);
    // Needs the DNI column, which the file of a single spectrum does not have.
    QCOMPARE(r.apeDni.has_value(), kind != Kind::Single);
    QVERIFY(!r.peakFraction); // the files hold no counts
    QVERIFY(r.exposureSeconds.has_value());
    QVERIFY(r.solarZenithDegrees.has_value());
}

void DaySummaryTest::unreadableFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray band = bandFile(utc(2026, 12, 16, 19, 0, 0), true);
    // The bytes are not used: unreadableFile() picks this row out by its tag and does not write
    // the file.
    QTest::newRow("missing") << "20261216-120000.rsb.txt" << QByteArray();
    QTest::newRow("empty") << "20261216-120000.rsb.txt" << QByteArray("");
    // Ends just before the column heading, so the header lines are whole and the spectra are gone.
    QTest::newRow("header only") << "20261216-120000.rsb.txt" << band.left(band.indexOf("Wavelength"));
    QTest::newRow("garbage") << "20261216-120000.raw.txt" << QByteArray("\x01\x02garbage\xff\r\n", 12);
    QTest::newRow("cut off by a power cut") << "20261216-120000.rsb.txt" << QByteArray(300, '\0');
    // Works on a copy, since replace changes the array in place and band is const. One digit of
    // the month becomes an x, so the spectra are whole but the date cannot be read.
    QTest::newRow("date line damaged")
        << "20261216-120000.rsb.txt" << QByteArray(band).replace("12/16/2026", "1x/16/2026");
}

void DaySummaryTest::unreadableFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // dir_ lives as long as the test object and may still hold a file of this name from
    // measurementFile(), so the missing one is looked for in a subfolder that is not created.
    const QString path = QTest::currentDataTag() == QByteArray("missing")
                             ? dir_.filePath(QStringLiteral("absent/") + name)
                             : write(name, bytes);
    const Row r = fc::summary::summarizeFile(path, extraterrestrial());
    QCOMPARE(r.result, Result::Bad);
    // Whatever the damage, there is a row with exactly one flag and a reason, so a lost
    // measurement shows up in the table and does not vanish from it.
    QCOMPARE(r.flagNames(), QStringList{flag::kUnreadable});
    QVERIFY(!r.flags.first().reason.isEmpty());
    QCOMPARE(r.file, name);
    // Without a readable header the stamp (local time) still places the row on a day.
    QVERIFY(r.timeUtc.isValid());
    QVERIFY(!r.ghi);
}

void DaySummaryTest::dayByHeaderTimeKeepingLiveOnlyCells() {
    QTemporaryDir folder;
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Local stamps west of Greenwich: the evening of the 15th is the 16th in UTC.
    put(QStringLiteral("20261215-171917.rsb.txt"), bandFile(utc(2026, 12, 16, 0, 19, 17), true));
    // 16:00 UTC on the 15th: its name makes it a candidate, and its header then keeps it out of
    // the day.
    put(QStringLiteral("20261215-090000.raw.txt"), rawFile(utc(2026, 12, 15, 16, 0, 0)));
    put(QStringLiteral("20261216-120000.raw.txt"), rawFile(utc(2026, 12, 16, 19, 0, 0)));
    put(QStringLiteral("20261216-130000.rsb.txt"), QByteArray("damaged"));
    put(QStringLiteral("latest_raw.raw.txt"), rawFile(utc(2026, 12, 16, 19, 0, 0)));
    put(QStringLiteral("20261218-120000.raw.txt"), rawFile(utc(2026, 12, 18, 19, 0, 0)));
    const QDate day(2026, 12, 16);
    const QStringList candidates = fc::summary::candidatesForDay(folder.path(), day);
    // The four are the two files stamped the 15th and the two stamped the 16th. Names carry local
    // time, so a file stamped a day earlier can belong to this UTC day, and the choice by name has
    // to reach beyond the day itself.
    QCOMPARE(candidates.size(), 4); // neither the latest copy nor the 18th

    // Carries what the file cannot give back, the peak fraction and the saturation flag. A summary
    // made from the files alone would lose both.
    Row live;
    live.file = QStringLiteral("20261216-120000.raw.txt");
    live.peakFraction = 1.0;
    live.flags = {{flag::kSaturated, QStringLiteral("a spectrum reached full scale")}};
    const QVector<Row> rows = fc::summary::summarizeDay(day, candidates, extraterrestrial(), {live});
    QStringList files;
    for (const Row& r : rows)
        files << r.file;
    // The damaged file has no header time: its stamp (local time) places it, here or on the day
    // beside, depending on the zone the test runs in.
    const bool damagedHere = files.removeAll(QStringLiteral("20261216-130000.rsb.txt")) == 1;
    // In a zone at UTC-7, 13:00 is 20:00 UTC and still the 16th. At UTC-11 it is midnight and so
    // the 17th, and the row must be absent.
    QCOMPARE(damagedHere, QDateTime(day, QTime(13, 0)).toUTC().date() == day);
    QCOMPARE(files, (QStringList{"20261215-171917.rsb.txt", "20261216-120000.raw.txt"}));
    const Row& kept = *std::find_if(rows.begin(), rows.end(),
                                    [](const Row& r) { return r.file == "20261216-120000.raw.txt"; });
    QCOMPARE(kept.peakFraction, std::optional<double>(1.0));
    QVERIFY(kept.flagNames().contains(flag::kSaturated));
    // The live row sets no result of its own, so the verdict has to take in the saturation flag
    // carried over from it.
    QCOMPARE(kept.result, Result::Bad);
}

void DaySummaryTest::needsRebuildMissingDamagedOrOlder() {
    QTemporaryDir folder;
    const QString measurement = folder.filePath(QStringLiteral("20261216-120000.raw.txt"));
    const QString day = folder.filePath(QStringLiteral("20261216.csv"));
    {
        QFile f(measurement);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(rawFile(utc(2026, 12, 16, 19, 0, 0)));
    }
    QVERIFY(fc::summary::needsRebuild(day, {measurement}));
    fc::summary::writeDayFile(day, {sampleRow()});
    // Setting the times by hand, a second apart, keeps the outcome independent of how fast the
    // test runs and how finely the file system keeps time. ReadWrite leaves the content alone,
    // where WriteOnly would empty the file.
    auto setTime = [](const QString& path, const QDateTime& t) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    setTime(measurement, utc(2026, 12, 16, 19, 0, 0));
    setTime(day, utc(2026, 12, 16, 19, 0, 1));
    // The table at 19:00:01 reads well and is newer than the measurement at 19:00:00, so it
    // stands. At 19:00:02 the measurement is newer and the table is out of date.
    QVERIFY(!fc::summary::needsRebuild(day, {measurement}));
    setTime(measurement, utc(2026, 12, 16, 19, 0, 2));
    QVERIFY(fc::summary::needsRebuild(day, {measurement}));
    // Makes the measurement older than the table again, so that damage alone can call for the last
    // rebuild.
    setTime(measurement, utc(2026, 12, 16, 19, 0, 0));
    {
        QFile f(day);
        QVERIFY(f.open(QIODevice::Append));
        f.write("broken,row\r\n");
    }
    // Appending changed the table's time as well, so it is set back to one second after the
    // measurement.
    setTime(day, utc(2026, 12, 16, 19, 0, 1));
    QVERIFY(fc::summary::needsRebuild(day, {measurement}));
}

QTEST_GUILESS_MAIN(DaySummaryTest)
#include "tst_daysummary.moc"
