/*
 * Turns the texts of a finished measurement into the lines of a data file and puts them on disk. A
 * `StationValues` copy of the settings goes into the file structure, `rawFileLines` or
 * `bandFileLines` builds lines without line ends, `crlfText` makes bytes of them, and `writeWhole`
 * stores them. The time-stamped file comes before the latest copy, so a failure in the first
 * leaves the latest copy as it was. No state is kept between calls, and a failed write reaches the
 * caller as `FileError`.
 */
#include "instrument/datafiles.h"

#include "base/clock.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "base/preferences.h"

#include <QFile>
#include <QSaveFile>

namespace fc {

// Formats the time as given, with no zone conversion: 5 March 2024, 14:07:09 becomes
// "20240305-140709". Fields run from year to second at fixed width, so names sort by time.
QString fileTimeStamp(const QDateTime& local) {
    return local.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// All values come from one snapshot, so a settings change halfway cannot mix old and new ones. A
// missing key gives empty text or 0.0, not an error.
StationValues StationValues::fromSettings() {
    const QVariantHash s = Preferences::instance().snapshot();
    StationValues v;
    v.latitude = s.value(QStringLiteral("rsb_latit")).toString();
    v.longitude = s.value(QStringLiteral("rsb_longit")).toString();
    v.serialNo = s.value(QStringLiteral("serialNo")).toString();
    v.firmware = s.value(QStringLiteral("firmwareV")).toString();
    v.coefficientsText = s.value(QStringLiteral("coefficients")).toString();
    // The wavelength column is computed from these six numbers, while the "Coefficients: " line
    // prints the separate text setting; changing one does not change the other.
    for (int i = 0; i < 6; ++i)
        v.coefficients[static_cast<std::size_t>(i)] = s.value(QStringLiteral("C%1").arg(i)).toDouble();
    return v;
}

QStringList wavelengthTexts(const Coefficients& c, qsizetype count) {
    QStringList out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out << formatNumber(pixelWavelength(c, static_cast<int>(i)));
    return out;
}

namespace {

QStringList commonHeader(const StationValues& s, const QString& exposure, const QDateTime& date,
                         const QDateTime& time) {
    // `toUTC()` leaves a UTC time as it is and converts a local one, so the header holds UTC
    // either way.
    return {
        QStringLiteral("Date_(mm/dd/yyyy): ") + date.toUTC().toString(QStringLiteral("MM/dd/yyyy")),
        QStringLiteral("UTC_Time_(HH:MM:SS): ") + time.toUTC().toString(QStringLiteral("HH:mm:ss")),
        QStringLiteral("Latitude_Longitude_(Lat,Long): ") + s.latitude + QLatin1Char(',') + s.longitude,
        QStringLiteral("Exposure_Time_(seconds): ") + exposure,
    };
}

QStringList stationLines(const StationValues& s) {
    return {
        QStringLiteral("Serial_Number: ") + s.serialNo,
        QStringLiteral("Firmware_Version: ") + s.firmware,
        QStringLiteral("Coefficients: ") + s.coefficientsText,
    };
}

// Every file goes through a temporary file in its own folder that is flushed to disk and then renamed
// over the target, so a crash or power cut leaves the old file or the new one, never half of one. A
// file to append to (a second run in the same second, a run log) is read and written whole.
void writeWhole(const QString& absolutePath, const QByteArray& bytes, WriteMode mode) {
    // Stays empty for Replace and for a file that does not exist yet, so appending also creates
    // the file.
    QByteArray content;
    if (mode == WriteMode::Append) {
        QFile old(absolutePath);
        if (old.exists()) {
            // Going on without the old content would replace the file with the new lines alone.
            if (!old.open(QIODevice::ReadOnly))
                throw FileError(QStringLiteral("Cannot read '%1' to append to it: %2")
                                    .arg(absolutePath, old.errorString()));
            content = old.readAll();
        }
    }
    content += bytes;
    QSaveFile file(absolutePath);
    // Unbuffered, so that a write the disk cuts short is seen here: a buffered save file reports the
    // whole buffer written and commits what reached the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(
            QStringLiteral("Cannot open '%1' for writing: %2").arg(absolutePath, file.errorString()));
    // A short write skips `commit()`, and an uncommitted `QSaveFile` drops its temporary file when
    // destroyed, so the target stays untouched.
    if (file.write(content) != content.size() || !file.commit())
        throw FileError(QStringLiteral("Cannot write '%1': %2").arg(absolutePath, file.errorString()));
}

} // namespace

QStringList rawFileLines(const RawSpectrumFile& f, const QDateTime& date, const QDateTime& time) {
    QStringList lines = commonHeader(f.station, f.exposure, date, time);
    lines << QStringLiteral("Sensor_Type: ") + f.sensorType;
    lines << stationLines(f.station);
    lines << QStringLiteral("Wavelength (nm)\tSpectral Irradiance (W/m2/um)");
    const QStringList wl = wavelengthTexts(f.station.coefficients, f.irradiance.size());
    for (qsizetype i = 0; i < f.irradiance.size(); ++i)
        lines << wl.at(i) + QLatin1Char('\t') + f.irradiance.at(i);
    return lines;
}

// The header has 12 fixed lines, plus one if `edgeAngle` is set and one for the column header, so
// readers should find lines by label and not by number.
QStringList bandFileLines(const BandSpectrumFile& f, const QDateTime& date, const QDateTime& time,
                          bool latestCopy) {
    QStringList lines = commonHeader(f.station, f.exposure, date, time);
    lines << QStringLiteral("Sensor_Type: ") + f.sensorType;
    lines << stationLines(f.station);
    lines << QStringLiteral("Solar_AzimuthAngle: ") + f.azimuth;
    lines << QStringLiteral("Solar_ElevationAngle: ") + f.elevation;
    lines << QStringLiteral("Solar_ZenithAngle: ") + f.zenith;
    lines << QStringLiteral("Solar_ShadeAngle: ") + f.shade;
    if (f.edgeAngle)
        lines << QStringLiteral("Edge_Angle: ") + *f.edgeAngle;
    if (!latestCopy || f.columnHeaderInLatest)
        lines << QStringLiteral(
            "Wavelength (nm)\tGHI (W/m2/um)\tDHI- (W/m2/um)\tDHI (W/m2/um)\tDHI+ (W/m2/um)\tDNI "
            "(W/m2/um)");
    // Fills both partial-shade columns when those spectra were not taken, so that a row keeps its
    // six fields.
    const QString na = QStringLiteral("N/A");
    const QStringList wl = wavelengthTexts(f.station.coefficients, f.ghi.size());
    // `ghi` sets the number of rows. `value(i)` gives empty text where another list is shorter, so
    // the columns stay aligned.
    for (qsizetype i = 0; i < f.ghi.size(); ++i) {
        const QStringList fields{wl.at(i),
                                 f.ghi.at(i),
                                 f.partialShade ? f.dhiMinus.value(i) : na,
                                 f.dhi.value(i),
                                 f.partialShade ? f.dhiPlus.value(i) : na,
                                 f.dni.value(i)};
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines;
}

// Every line, the last included, gets its line end; otherwise appended text would continue the
// last line. "a" and "b" become the six bytes of "a\r\nb\r\n".
QByteArray crlfText(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toLatin1();
        out += "\r\n";
    }
    return out;
}

void writeRawFiles(const ProgramDir& dir, const QString& path, const RawSpectrumFile& f, const Clock& clock) {
    for (const auto& [target, mode] : {std::pair{path, WriteMode::Append},
                                       std::pair{dir.path(datafiles::kLatestRaw), WriteMode::Replace}}) {
        // Read again for each target, so the headers of the two files can differ slightly in time.
        const QDateTime date = clock.utcNow();
        const QDateTime time = clock.utcNow();
        writeWhole(target, crlfText(rawFileLines(f, date, time)), mode);
    }
}

void writeBandFiles(const ProgramDir& dir, const QString& path, const BandSpectrumFile& f,
                    const Clock& clock) {
    for (const auto& [target, mode] : {std::pair{path, WriteMode::Append},
                                       std::pair{dir.path(datafiles::kLatestBand), WriteMode::Replace}}) {
        const QDateTime date = clock.utcNow();
        const QDateTime time = clock.utcNow();
        // Replace is used only for the latest copy, so the mode also tells `bandFileLines` which
        // of the two it is building.
        writeWhole(target, crlfText(bandFileLines(f, date, time, mode == WriteMode::Replace)), mode);
    }
}

// Each call reads and rewrites the whole file, so lines passed together cost one rewrite and lines
// passed singly cost one each.
void appendLines(const QString& absolutePath, const QStringList& lines) {
    writeWhole(absolutePath, crlfText(lines), WriteMode::Append);
}

} // namespace fc
