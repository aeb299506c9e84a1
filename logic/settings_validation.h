// Checks of the settings page's number fields. Each returns true for an invalid text, as the page's
// error flags hold it.
#pragma once

#include <QString>
#include <QStringList>

namespace fc {

// Empty, not a decimal number, not finite, or outside [minVal, maxVal].
bool floatTestInvalid(const QString& text, double maxVal, double minVal);

// Site magnitudes: the sign comes from the hemisphere choice, so the field holds none.
bool latitudeInvalid(const QString& text);  // 0 to 90
bool longitudeInvalid(const QString& text); // 0 to 180

// Edge angle: 5 to 15 degrees, or exactly 0 (band edges not used).
bool edgeAngleInvalid(const QString& text);

// The fields at fault with what each must hold, for the operator: "Latitude (a number from 0 to 90)".
struct SettingsFieldErrors {
    bool latitude = false;
    bool longitude = false;
    bool edgeAngle = false;
};
QStringList invalidSettingsFields(const SettingsFieldErrors& errors);

} // namespace fc
