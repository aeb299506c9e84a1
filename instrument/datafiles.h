// The measurement files: ".raw.txt" single spectra, ".rsb.txt" shadow band measurements, their latest
// copies and the run logs. ASCII, CR LF on every line. The builders are pure so that readers and their
// tests can make files exactly as a measurement does.
#pragma once

#include "base/clock.h"
#include "base/directories.h"
#include "logic/spectrum.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace fc {

namespace datafiles {
inline const QString kSpectrumFolder = folders::kSpectra + QLatin1Char('/');
inline const QString kLogFolder = folders::kLogs + QLatin1Char('/');
inline const QString kLatestRaw = kSpectrumFolder + QStringLiteral("latest_raw.raw.txt");
inline const QString kLatestBand = kSpectrumFolder + QStringLiteral("latest_data.rsb.txt");
} // namespace datafiles

// "%Y%m%d-%H%M%S" of a local time.
QString fileTimeStamp(const QDateTime& local);

// The settings values a data file prints, copied under the store's lock.
struct StationValues {
    QString latitude;
    QString longitude;
    QString serialNo;
    QString firmware;
    QString coefficientsText;
    Coefficients coefficients{};
    static StationValues fromSettings();
};

// Wavelength texts of pixels 0 .. count-1.
QStringList wavelengthTexts(const Coefficients& c, qsizetype count);

struct RawSpectrumFile {
    StationValues station;
    QString exposure;   // as the instrument sent it
    QString sensorType; // "KX929" (the text-transfer build: the model reply)
    QStringList irradiance;
};

struct BandSpectrumFile {
    StationValues station;
    QString exposure; // of the last spectrum taken
    QString sensorType = QStringLiteral("KX-929");
    QString azimuth;
    QString elevation;
    QString zenith; // computed number text
    QString shade;
    std::optional<QString> edgeAngle; // only in a four-position measurement
    bool partialShade = true;         // false: "N/A" in the DHI- and DHI+ columns
    bool columnHeaderInLatest = true;
    QStringList ghi, dhiMinus, dhi, dhiPlus, dni;
};

// Lines without their line ends. `date` and `time` are the UTC readings for lines 1 and 2.
QStringList rawFileLines(const RawSpectrumFile& f, const QDateTime& date, const QDateTime& time);
QStringList bandFileLines(const BandSpectrumFile& f, const QDateTime& date, const QDateTime& time,
                          bool latestCopy);

// Lines joined with CR LF after every line.
QByteArray crlfText(const QStringList& lines);

enum class WriteMode { Append, Replace };

// Writes the time-stamped file (appending) and then the latest copy (replacing), each with its own
// readings of `clock` in UTC. Each file is complete on disk, or unchanged, when this returns or throws
// FileError.
void writeRawFiles(const ProgramDir& dir, const QString& path, const RawSpectrumFile& f, const Clock& clock);
void writeBandFiles(const ProgramDir& dir, const QString& path, const BandSpectrumFile& f,
                    const Clock& clock);

// Appends lines to a file, rewriting it whole through a temporary file; throws FileError. Creates no
// folder.
void appendLines(const QString& absolutePath, const QStringList& lines);

} // namespace fc
