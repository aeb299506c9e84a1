/*
 * Reads the reference solar spectrum from the program directory into paired wavelength and
 * irradiance lists, and computes the yearly distance factor separately from it. Parsing passes
 * over lines it cannot use; loading throws when fewer than two points remain.
 */
#include "logic/extraterrestrial.h"

#include "base/failure.h"
#include "base/numberform.h"

#include <QFile>

#include <cmath>
#include <numbers>

namespace fc::quality {

Spectrum parseExtraterrestrial(const QByteArray& csv) {
    Spectrum s;
    for (const QByteArray& line : csv.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() < 2)
            continue;
        const auto nm = readFinite(QString::fromLatin1(fields.at(0)));
        const auto e0 = readFinite(QString::fromLatin1(fields.at(1)));
        // Wavelengths must rise strictly, so a repeated or smaller one is skipped: 280, 280.5,
        // 280.5 keeps two points. Both lists grow together and stay the same length.
        if (!nm || !e0 || (!s.nm.empty() && *nm <= s.nm.back()))
            continue;
        s.nm.push_back(*nm);
        s.value.push_back(*e0);
    }
    return s;
}

Spectrum loadExtraterrestrial(const ProgramDir& dir) {
    const QString path = dir.path(kAstmG173File);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("the sun's spectrum above the atmosphere (ASTM G173) is missing: "
                                       "cannot read '%1' (%2)")
                            .arg(path, file.errorString()));
    Spectrum s = parseExtraterrestrial(file.readAll());
    if (s.nm.size() < 2)
        throw FileError(QStringLiteral("'%1' holds no extraterrestrial spectrum").arg(path));
    return s;
}

double earthSunFactor(int dayOfYear) {
    // The year as an angle in radians, 0 on day 1, where the factor is 1.000110 + 0.034221 +
    // 0.000719 = 1.035050.
    const double g = 2.0 * std::numbers::pi * (dayOfYear - 1) / 365.0;
    return 1.000110 + 0.034221 * std::cos(g) + 0.001280 * std::sin(g) + 0.000719 * std::cos(2 * g) +
           0.000077 * std::sin(2 * g);
}

} // namespace fc::quality
