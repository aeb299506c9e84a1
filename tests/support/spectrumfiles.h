// Measurement files in the station's format, written by the station's own writers, for the tests of
// the pages that read them.
#pragma once

#include "base/dialect.h"
#include "base/numberform.h"
#include "instrument/datafiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace fc::test {

inline QDateTime utc(const QString& date, const QString& time) {
    return QDateTime(QDate::fromString(date, QStringLiteral("MM/dd/yyyy")),
                     QTime::fromString(time, QStringLiteral("HH:mm:ss")), Qt::UTC);
}

inline fc::StationValues testStation() {
    fc::StationValues s;
    s.latitude = QStringLiteral("39.74");
    s.longitude = QStringLiteral("-105.18");
    s.serialNo = QStringLiteral("1234");
    s.firmware = QStringLiteral("1.0");
    s.coefficientsText = QStringLiteral("300,1,0,0,0,0");
    s.coefficients = {300, 1, 0, 0, 0, 0}; // 300.0, 301.0, ... nm
    return s;
}

// A shadow band file as a measurement writes it, `points` pixels from 300 nm in 1 nm steps.
// GHI = (100 + i) / 100, DHI- = 0.2, DHI = (300 + i) / 1000, DHI+ = 0.4, DNI = (100 + i) / 200.
// A month outside 01..12 cannot be a date: the text is patched in after writing. `scale` multiplies
// GHI, DHI and DNI.
inline QByteArray shadowBandFile(int points, const QString& date = QStringLiteral("03/07/2019"),
                                 const QString& time = QStringLiteral("14:05:09"), double scale = 1.0) {
    fc::BandSpectrumFile f;
    f.station = testStation();
    f.exposure = QStringLiteral("0.1");
    f.azimuth = QStringLiteral("180.0");
    f.elevation = QStringLiteral("45.0");
    f.zenith = QStringLiteral("45.0");
    f.shade = QStringLiteral("10.0");
    f.edgeAngle = QStringLiteral("5.0");
    for (int i = 0; i < points; ++i) {
        f.ghi << fc::formatNumber((100 + i) / 100.0 * scale);
        f.dhiMinus << QStringLiteral("0.2");
        f.dhi << fc::formatNumber((300 + i) / 1000.0 * scale);
        f.dhiPlus << QStringLiteral("0.4");
        f.dni << fc::formatNumber((100 + i) / 200.0 * scale);
    }
    QStringList lines = fc::bandFileLines(f, utc(QStringLiteral("01/01/2000"), time),
                                          utc(QStringLiteral("01/01/2000"), time), false);
    lines[0].replace(QStringLiteral("01/01/2000"), date);
    return fc::crlfText(lines);
}

// A single-spectrum file as a measurement writes it, wavelengths from 300 nm in 2 nm steps, irradiance
// i + 0.5 (W/m2/um, as every curve is drawn).
inline QByteArray singleSpectrumFile(int points, const QString& date = QStringLiteral("07/04/2020"),
                                     const QString& time = QStringLiteral("09:30:00")) {
    fc::RawSpectrumFile f;
    f.station = testStation();
    f.station.coefficients = {300, 2, 0, 0, 0, 0};
    f.exposure = QStringLiteral("0.1");
    f.sensorType = QStringLiteral("KX929");
    for (int i = 0; i < points; ++i)
        f.irradiance << fc::formatNumber(i + 0.5);
    QStringList lines =
        fc::rawFileLines(f, utc(QStringLiteral("01/01/2000"), time), utc(QStringLiteral("01/01/2000"), time));
    lines[0].replace(QStringLiteral("01/01/2000"), date);
    return fc::crlfText(lines);
}

} // namespace fc::test
