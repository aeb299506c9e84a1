/*
 * Picks the contact page from a longitude, given as a number or as settings text that is converted
 * first.
 */
#include "logic/contact.h"

#include "base/failure.h"
#include "base/numberform.h"

namespace fc {

QString contactPageFor(double longitude) {
    // NaN fails both range tests and gets the last page.
    if (longitude > -180.0 && longitude < -45.0)
        return QString::fromLatin1(kContactAmericas);
    if (longitude > -45.0 && longitude < 45.0)
        return QString::fromLatin1(kContactEurope);
    return QString::fromLatin1(kContactAsia);
}

QString contactPageForText(const QString& longitudeText) {
    return contactPageFor(numberFrom(longitudeText, QStringLiteral("key rsb_longit of the settings")));
}

} // namespace fc
