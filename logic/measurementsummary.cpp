/*
 * Turns the bytes of measurement files into summary rows and decides whether a day's rows must be
 * made again. readMeasurement gives either a measurement or a problem; rowOf sends the measurement
 * through quality::assess, or makes a bad row from the problem. summarizeDay does this for a list
 * of candidate paths, drops those whose UTC date is another day, and lets keepLiveCells put back
 * what the files do not hold. Candidates are picked by the local stamp in the file name, which is
 * only a first sieve: the time read from each file settles the day.
 */
#include "logic/measurementsummary.h"

#include "base/numberform.h"
#include "logic/spectralunit.h"
#include "logic/spectrumreaders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace fc::summary {

namespace {

// Stands in for a value that cannot be read or converted, so that the columns of a spectrum keep
// equal lengths.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text after "<key>: " on the header line that starts with `key`.
std::optional<QString> headerValue(const QStringList& header, const QString& key) {
    // The first match wins. The key is tested as a prefix, so "Date_" matches whatever follows it
    // on the line; a matching line without ": " is passed over.
    for (const QString& line : header) {
        // After ": ": the key itself may hold colons ("UTC_Time_(HH:MM:SS): 14:05:09").
        const int colon = line.indexOf(QStringLiteral(": "));
        if (line.startsWith(key) && colon >= 0)
            return line.mid(colon + 2).trimmed();
    }
    return std::nullopt;
}

// Both lines must read, or the result is an invalid time. "12/16/2026" and "00:19:17" give
// 00:19:17 UTC on 16 December 2026.
QDateTime headerTime(const QStringList& header) {
    const auto date = headerValue(header, QStringLiteral("Date_"));
    const auto time = headerValue(header, QStringLiteral("UTC_Time"));
    if (!date || !time)
        return {};
    const QDate d = QDate::fromString(*date, QStringLiteral("MM/dd/yyyy"));
    const QTime t = QTime::fromString(*time, QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::UTC);
}

// The first 15 characters are the stamp, read in the PC's time zone: on a PC at UTC+10,
// "20261216-001917.rsb.txt" gives 14:19:17 UTC on 15 December.
QDateTime stampTime(const QString& fileName) {
    const QDateTime local = QDateTime::fromString(fileName.left(15), QStringLiteral("yyyyMMdd-HHmmss"));
    return local.isValid() ? local.toUTC() : QDateTime();
}

// Static, so the pattern is compiled once, on the first call, and not for each name of a large
// folder.
const QRegularExpression& measurementName() {
    static const QRegularExpression re(QStringLiteral("^\\d{8}-\\d{6}\\.(rsb|raw)\\.txt$"));
    return re;
}

} // namespace

ReadMeasurement readMeasurement(const QString& fileName, const QByteArray& bytes) {
    ReadMeasurement out;
    const QStringList lines = splitFileLines(bytes);
    const int first = firstDataLine(lines);
    QStringList header;
    for (int i = 0; i < first; ++i)
        header << lines.at(i).trimmed();
    // Set before any check below can return, so that the row of an unreadable file still has a
    // time to be sorted by.
    out.timeUtc = headerTime(header);
    if (!out.timeUtc.isValid())
        out.timeUtc = stampTime(fileName);
    const bool band = fileName.contains(QStringLiteral("rsb"));
    if (!band && !fileName.contains(QStringLiteral("raw"))) {
        out.problem =
            QStringLiteral("neither a shadow band (.rsb.txt) nor a single-spectrum (.raw.txt) file");
        return out;
    }
    // With no lines ahead of the data, the first line must itself begin with a finite number. The
    // test for an empty list comes first because lines.first() needs an element.
    if (first == 0 &&
        (lines.isEmpty() || !header.isEmpty() || !readFinite(lines.first().section('\t', 0, 0)))) {
        out.problem = QStringLiteral("the file holds no spectrum");
        return out;
    }
    // The header is asked again because out.timeUtc may by now hold the file name's stamp: good
    // enough to place a bad row, but not accepted as the time of a measurement.
    if (!headerTime(header).isValid()) {
        out.problem = QStringLiteral("the file's Date and UTC_Time lines do not read");
        return out;
    }
    // The files state their unit in the column header; a latest copy without it is in the format's unit.
    const QString columnHeader = header.isEmpty() ? QString() : header.last();
    SpectralUnit unit = spectralUnitOf(columnHeader);
    if (unit == SpectralUnit::Unknown)
        unit = SpectralUnit::PerMicrometre;
    auto value = [unit](const QString& text) {
        const auto v = readFinite(text);
        return v ? toPerNanometre(*v, unit).value_or(kNaN) : kNaN;
    };

    quality::Measurement m;
    m.timeUtc = out.timeUtc;
    // Latitude stands before the comma and longitude after it. The site is set only when both
    // read.
    if (const auto site = headerValue(header, QStringLiteral("Latitude_Longitude"))) {
        const auto lat = readFinite(site->section(QLatin1Char(','), 0, 0));
        const auto lon = readFinite(site->section(QLatin1Char(','), 1, 1));
        if (lat && lon)
            m.site = Site{*lat, *lon};
    }
    if (const auto e = headerValue(header, QStringLiteral("Exposure_Time")))
        m.exposureSeconds = readFinite(*e);
    if (const auto el = headerValue(header, QStringLiteral("Solar_ElevationAngle")))
        m.bandElevationDegrees = readFinite(*el);

    // A band file counts as four-position until one "N/A" in its third column makes the whole file
    // a full-shade one.
    bool partials = band;
    for (int i = first; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("Date_")))
            break; // a second run in the same second appended its own block: the first is this row's
        const QStringList f = line.split(QLatin1Char('\t'));
        const auto nm = readFinite(f.value(0));
        // The last wavelength is repeated to keep the columns aligned: a damaged line after 400
        // adds a second 400 with NaN values. The line is kept, not skipped, so the damage stays
        // visible to the quality checks.
        if (!nm) {
            // A damaged line: its values count as not finite.
            m.nm.push_back(m.nm.empty() ? 0.0 : m.nm.back());
            m.ghi.push_back(kNaN);
            if (band) {
                m.dhiMinus.push_back(kNaN);
                m.dhi.push_back(kNaN);
                m.dhiPlus.push_back(kNaN);
                m.dni.push_back(kNaN);
            }
            continue;
        }
        // f.value() gives an empty text for a column that is not there, so a line cut short does
        // not index past the list.
        m.nm.push_back(*nm);
        m.ghi.push_back(value(f.value(1)));
        if (band) {
            if (f.value(2).trimmed() == QLatin1String("N/A"))
                partials = false;
            m.dhiMinus.push_back(value(f.value(2)));
            m.dhi.push_back(value(f.value(3)));
            m.dhiPlus.push_back(value(f.value(4)));
            m.dni.push_back(value(f.value(5)));
        }
    }
    // Damaged lines count here too, since each has added a wavelength.
    if (m.nm.size() < 2) {
        out.problem = QStringLiteral("the file holds fewer than two spectrum lines");
        return out;
    }
    m.kind = !band      ? quality::Kind::Single
             : partials ? quality::Kind::BandFourPosition
                        : quality::Kind::BandFullShade;
    // Done after the loop because the "N/A" may come on any line, when earlier lines have already
    // filled these columns. Empty columns then mark the partial positions as not measured.
    if (band && !partials) {
        m.dhiMinus.clear();
        m.dhiPlus.clear();
    }
    out.measurement = std::move(m);
    return out;
}

// The peak counts are put into a copy of the measurement, so the caller's `read` stays as it was
// and can be used again.
Row rowOf(const QString& fileName, const ReadMeasurement& read, const quality::Spectrum& extraterrestrial,
          const std::vector<int>& peakCounts) {
    Row r;
    r.file = fileName;
    r.timeUtc = read.timeUtc;
    // Only the file, time, result and flag are set; the other cells keep their defaults and no
    // quality check runs.
    if (!read.measurement) {
        r.result = quality::Result::Bad;
        r.flags = {{quality::flag::kUnreadable, read.problem}};
        return r;
    }
    quality::Measurement m = *read.measurement;
    m.peakCounts = peakCounts;
    const quality::Assessment a = quality::assess(m, extraterrestrial);
    const quality::Quantities& q = a.quantities;
    r.kind = m.kind;
    r.solarZenithDegrees = q.solarZenithDegrees;
    r.ghi = q.ghi;
    // A single spectrum has no shaded reading, so its diffuse and direct cells stay at their
    // defaults.
    if (m.kind != quality::Kind::Single) {
        r.dhi = q.dhi;
        r.dni = q.dni;
        r.diffuseFraction = q.diffuseFraction;
    }
    r.par = q.par;
    r.ppfd = q.ppfd;
    // The range used is kept from the global spectrum only; the direct one adds just its energy.
    if (q.apeGhi) {
        r.apeGhi = q.apeGhi->electronVolts;
        r.apeRange = q.apeGhi->used;
    }
    if (q.apeDni)
        r.apeDni = q.apeDni->electronVolts;
    r.exposureSeconds = q.exposureSeconds;
    r.peakFraction = q.peakFraction;
    r.flags = a.flags;
    r.result = a.result;
    return r;
}

Row summarizeFile(const QString& path, const quality::Spectrum& extraterrestrial,
                  const std::vector<int>& peakCounts) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // A file that does not open takes the same way as one that does not read, and so still appears
    // as a bad row, timed by its stamp. The peak counts are left out because rowOf does not look
    // at them in that case.
    if (!file.open(QIODevice::ReadOnly)) {
        ReadMeasurement unreadable;
        unreadable.timeUtc = stampTime(name);
        unreadable.problem = QStringLiteral("cannot open the file: %1").arg(file.errorString());
        return rowOf(name, unreadable, extraterrestrial);
    }
    return rowOf(name, readMeasurement(name, file.readAll()), extraterrestrial, peakCounts);
}

bool isMeasurementFile(const QString& fileName) {
    return measurementName().match(fileName).hasMatch();
}

// The name pattern checks digits only, so the date is checked as well: "20261340-000000.raw.txt"
// fits the pattern but has no month 13.
std::optional<QDate> stampDate(const QString& fileName) {
    if (!isMeasurementFile(fileName))
        return std::nullopt;
    const QDate d = QDate::fromString(fileName.left(8), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The wildcard is loose and the exact name check is left to candidatesForDay, which runs it only
// for the days asked for. The names are a snapshot: files written later are not seen.
MeasurementFolder::MeasurementFolder(const QString& folder) : dir_(folder) {
    // Unsorted: QDir's own sort of a whole month's names costs more than the listing; each day's few
    // thousand are sorted alone.
    QDirIterator it(folder, {QStringLiteral("*-*.txt")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        byStamp_[name.left(8)].append(name);
    }
    for (QStringList& names : byStamp_)
        std::sort(names.begin(), names.end());
}

// Days are visited in ascending order and each day's names are already sorted, so the joined list
// is in name order without another sort.
QStringList MeasurementFolder::candidatesForDay(const QDate& utcDay) const {
    QStringList out;
    // Local stamps lie within 14 hours of UTC: the day before, the day itself and the day after.
    for (int offset = -1; offset <= 1; ++offset) {
        const auto names = byStamp_.constFind(utcDay.addDays(offset).toString(QStringLiteral("yyyyMMdd")));
        if (names == byStamp_.constEnd())
            continue;
        for (const QString& name : *names)
            if (isMeasurementFile(name))
                out << dir_.filePath(name);
    }
    return out;
}

QStringList candidatesForDay(const QString& folder, const QDate& utcDay) {
    return MeasurementFolder(folder).candidatesForDay(utcDay);
}

// An unreadable row is returned untouched: exposure flags from an earlier reading must not be
// mixed with a file that no longer reads.
Row keepLiveCells(Row r, const QVector<Row>& known) {
    if (r.flagNames().contains(quality::flag::kUnreadable))
        return r;
    for (const Row& k : known) {
        if (k.file != r.file)
            continue;
        r.peakFraction = k.peakFraction;
        for (const quality::Flag& f : k.flags)
            if (f.name == quality::flag::kSaturated || f.name == quality::flag::kUnderexposed)
                r.flags.append(f);
        // The result was worked out before these flags were added, so it has to be derived again
        // from the full list.
        r.result = quality::resultOf(r.flags);
        break;
    }
    return r;
}

QVector<Row> summarizeDay(const QDate& utcDay, const QStringList& paths,
                          const quality::Spectrum& extraterrestrial, const QVector<Row>& known) {
    QVector<Row> rows;
    for (const QString& path : paths) {
        const Row r = summarizeFile(path, extraterrestrial);
        if (r.timeUtc.toUTC().date() == utcDay)
            rows.append(keepLiveCells(r, known));
    }
    // Stable, so that rows with the same second keep the order of `paths`.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.timeUtc < b.timeUtc; });
    return rows;
}

// Only a strictly later file time makes the day file old; an equal time passes. With no paths, it
// is enough that the day file exists.
bool writtenAfter(const QString& dayFile, const QStringList& paths) {
    const QFileInfo info(dayFile);
    if (!info.exists())
        return false;
    const QDateTime written = info.lastModified();
    for (const QString& p : paths)
        if (QFileInfo(p).lastModified() > written)
            return false;
    return true;
}

// Nothing comes back in two cases: the file times call for a rebuild, or readDayFile gives no
// rows. The cheap test of times goes first.
std::optional<QVector<Row>> upToDateRows(const QString& dayFile, const QStringList& paths) {
    if (!writtenAfter(dayFile, paths))
        return std::nullopt;
    return readDayFile(dayFile);
}

// Reads the day file whenever the times pass, so a caller that also wants the rows saves a second
// reading by calling upToDateRows.
bool needsRebuild(const QString& dayFile, const QStringList& paths) {
    return !upToDateRows(dayFile, paths);
}

} // namespace fc::summary
