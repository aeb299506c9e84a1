#include "logic/contact.h"

#include "base/failure.h"

namespace fc {

QString contactPageFor(double longitude) {
    if (longitude > -180.0 && longitude < -45.0)
        return QString::fromLatin1(kContactAmericas);
    if (longitude > -45.0 && longitude < 45.0)
        return QString::fromLatin1(kContactEurope);
    return QString::fromLatin1(kContactAsia);
}

QString contactPageForText(const QString& longitudeText) {
    bool ok = false;
    const double longitude = longitudeText.trimmed().toDouble(&ok);
    if (!ok)
        throw ValueError(QStringLiteral("could not convert string to float: '%1'").arg(longitudeText));
    return contactPageFor(longitude);
}

} // namespace fc
