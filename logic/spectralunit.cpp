#include "logic/spectralunit.h"

#include "base/numberform.h"

#include <QRegularExpression>

namespace fc {

SpectralUnit spectralUnitOf(const QString& title) {
    QString compact = title;
    compact.remove(QLatin1Char(' '));
    // "um" as the files write it, and the micro sign's two code points as people type it.
    for (const QString& micro : {QStringLiteral("W/m2/um"), QStringLiteral("W/m2/\u00b5m"),
                                 QStringLiteral("W/m2/\u03bcm"), QStringLiteral("W/m^2/um")})
        if (compact.contains(micro, Qt::CaseInsensitive))
            return SpectralUnit::PerMicrometre;
    for (const QString& nano : {QStringLiteral("W/m2/nm"), QStringLiteral("W/m^2/nm")})
        if (compact.contains(nano, Qt::CaseInsensitive))
            return SpectralUnit::PerNanometre;
    return SpectralUnit::Unknown;
}

std::optional<double> perMicrometreFromPerNanometre(const QString& text) {
    // The decimal exponent moved by three, then read: one correct rounding of the exact product.
    const QString t = text.trimmed();
    const int e = t.indexOf(QRegularExpression(QStringLiteral("[eE]")));
    int exponent = 0;
    if (e >= 0) {
        const auto given = readInteger(t.mid(e + 1));
        if (!given)
            return std::nullopt;
        exponent = *given;
    }
    const QString mantissa = e < 0 ? t : t.left(e);
    if (!readFinite(mantissa))
        return std::nullopt;
    return readFinite(mantissa + QLatin1Char('e') + QString::number(exponent + 3));
}

std::optional<double> toPerNanometre(double value, SpectralUnit unit) {
    switch (unit) {
    case SpectralUnit::PerMicrometre:
        return value / kNanometresPerMicrometre;
    case SpectralUnit::PerNanometre:
        return value;
    case SpectralUnit::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace fc
