#include "logic/settings_validation.h"

#include "base/numberform.h"

#include <cmath>

namespace fc {

namespace {
// A decimal number as the settings file stores it: no blanks around it, since the saved text is
// used as it stands (a sign is put in front of the site magnitudes).
bool readDecimal(const QString& text, double& value) {
    if (text.isEmpty() || text.trimmed() != text)
        return false;
    const auto v = readFinite(text);
    value = v.value_or(0.0);
    return v.has_value();
}

bool unsignedMagnitudeInvalid(const QString& text, double maxVal) {
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        return true;
    return floatTestInvalid(text, maxVal, 0.0);
}
} // namespace

bool floatTestInvalid(const QString& text, double maxVal, double minVal) {
    double value = 0;
    if (!readDecimal(text, value))
        return true;
    return value > maxVal || value < minVal;
}

bool latitudeInvalid(const QString& text) {
    return unsignedMagnitudeInvalid(text, 90.0);
}
bool longitudeInvalid(const QString& text) {
    return unsignedMagnitudeInvalid(text, 180.0);
}

bool edgeAngleInvalid(const QString& text) {
    if (!floatTestInvalid(text, 15.0, 5.0))
        return false;
    return floatTestInvalid(text, 0.0, 0.0);
}

QStringList invalidSettingsFields(const SettingsFieldErrors& errors) {
    // The ranges are the checks' above.
    QStringList fields;
    if (errors.latitude)
        fields << QStringLiteral("Latitude (a number from 0 to 90)");
    if (errors.longitude)
        fields << QStringLiteral("Longitude (a number from 0 to 180)");
    if (errors.edgeAngle)
        fields << QStringLiteral("Edge Angle (0, or a number from 5 to 15)");
    return fields;
}

} // namespace fc
