// The station the measurement tests measure at: the settings of a fresh program directory on the fake
// port, the wavelength polynomial 300 + 0.5 x and the instrument's identity, and the header lines of a
// data file that follow from them (the fake clock stands at 2026-03-07 14:05:09 UTC).
#pragma once

#include "base/directories.h"
#include "base/preferences.h"

#include <QByteArray>

namespace fc::test {

inline void initMeasurementStation(const ProgramDir& dir) {
    auto& prefs = Preferences::instance();
    prefs.init(dir);
    prefs.setValue(QStringLiteral("serial_929_comport"), QStringLiteral("/dev/ttyFAKE"));
    prefs.setValue(QStringLiteral("C0"), 300.0);
    prefs.setValue(QStringLiteral("C1"), 0.5);
    prefs.setValue(QStringLiteral("coefficients"), QStringLiteral("300,0.5,0,0,0,0"));
    prefs.setValue(QStringLiteral("serialNo"), QStringLiteral("SN-4471"));
    prefs.setValue(QStringLiteral("firmwareV"), QStringLiteral("2.1.7"));
}

// The lines before the exposure time.
inline const QByteArray kStationHeaderStart = "Date_(mm/dd/yyyy): 03/07/2026\r\n"
                                              "UTC_Time_(HH:MM:SS): 14:05:09\r\n"
                                              "Latitude_Longitude_(Lat,Long): +39.742,-105.178\r\n";
// The lines after the sensor type.
inline const QByteArray kStationInstrumentLines =
    "Serial_Number: SN-4471\r\nFirmware_Version: 2.1.7\r\nCoefficients: 300,0.5,0,0,0,0\r\n";

} // namespace fc::test
