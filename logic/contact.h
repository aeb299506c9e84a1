// The maker's regional contact pages, opened from the side menu's Contact entry. They are fixed
// configuration values of the program, independent of the station's settings.
#pragma once

#include <QString>

namespace fc {

inline constexpr const char* kContactAmericas = "https://www.veyra-instruments.example/contact/americas";
inline constexpr const char* kContactEurope = "https://www.veyra-instruments.example/contact/europe";
inline constexpr const char* kContactAsia = "https://www.veyra-instruments.example/contact/asia-pacific";

// The page for a longitude in degrees (east positive): strictly between -180 and -45 the Americas,
// strictly between -45 and 45 Europe, anything else (the boundaries included) Asia.
QString contactPageFor(double longitude);

// The same for the stored longitude text ("+10.5", "-120.25"); throws ValueError naming the settings
// key when the text is not a number.
QString contactPageForText(const QString& longitudeText);

} // namespace fc
