/*
 * Answers one instrument command at a time, working out the reply from a small model of sun, sky,
 * shadow band and detector. reply() routes a command by its "#" prefix. Band commands set the
 * clock offset, location and band position; scans read these through sunPosition() and
 * irradianceNow(), and countsNow() turns the light into counts. The exposure chosen by "AM,0"
 * stays in force for later scans, whatever the band or sun does in between. Counts and calibration
 * factors share one responsivity curve, so calibrated data gives back the modelled irradiance
 * apart from noise, rounding and clipping.
 */
#include "simulator.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kGain = 2.0e5;       // counts per second per W/m2/nm at full responsivity
constexpr double kTargetPeak = 26000; // the automatic exposure aims below signed 16-bit full scale
constexpr int kDeadPixels = 3;        // pixels at each end without calibration
constexpr double kDeg = std::numbers::pi / 180.0;

QString number(double v, int digits = 10) {
    return QString::number(v, 'g', digits);
}

} // namespace

Simulator::Simulator(const SimulatorOptions& options)
    : options_(options), bandLatitude_(options.latitude), bandLongitude_(options.longitude) {
    // A file that cannot be opened, or that holds no usable row, is not an error: the arrays stay
    // empty and the black body below fills them.
    QFile f(options.referencePath);
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            // Tab-separated columns: wavelength, direct, global. A heading is skipped because its
            // first field is not a number. Rows must come in rising wavelength, since
            // irradianceNow() walks them forwards only.
            const QList<QByteArray> fields = f.readLine().trimmed().split('\t');
            if (fields.size() < 3)
                continue;
            bool ok = false;
            const double wl = fields[0].toDouble(&ok);
            if (!ok)
                continue;
            refWavelength_ << wl;
            refDirect_ << fields[1].toDouble();
            refGlobal_ << fields[2].toDouble();
        }
    }
    if (refWavelength_.isEmpty()) {
        // Without the reference file: a smooth 5800 K black body scaled to about 1.5 W/m2/nm at 500 nm.
        for (double wl = 280; wl <= 4000; wl += 1) {
            const double m = wl * 1e-9;
            // Only the ratio to the value at 500 nm is used, so the constant factor of Planck's
            // law can be left out. At 500 nm the ratio is 1, giving 1.5 global and 1.2 direct.
            const double planck = 1.0 / (std::pow(m, 5) * (std::exp(0.0143877 / (m * 5800)) - 1));
            const double planck500 =
                1.0 / (std::pow(500e-9, 5) * (std::exp(0.0143877 / (500e-9 * 5800)) - 1));
            refWavelength_ << wl;
            refGlobal_ << 1.5 * planck / planck500;
            refDirect_ << 1.2 * planck / planck500;
        }
    }
    // Index of the last pixel, at least 1 so the divisions below hold. The polynomial runs from
    // 300 nm at pixel 0 to 300 + 776 + 24 = 1100 nm at the last pixel, for any pixel count; the
    // three higher coefficients stay zero.
    const double n = std::max(2, options_.pixels) - 1;
    coefficients_[0] = 300.0;
    coefficients_[1] = 0.97 * 800.0 / n;
    coefficients_[2] = 0.03 * 800.0 / (n * n);
}

QDateTime Simulator::bandClock() const {
    return QDateTime::currentDateTimeUtc().addSecs(clockOffsetSeconds_);
}

Simulator::Sun Simulator::sunPosition() const {
    if (options_.fixedSun) {
        // A fixed sun ignores the clock and the location. A missing or unreadable field counts as
        // 0.
        const QStringList f = options_.fixedSun->split(QLatin1Char(','));
        return {f.value(0).toDouble(), f.value(1).toDouble(), f.value(2).toDouble()};
    }
    // The usual low-precision solar position (good to a fraction of a degree).
    const QDateTime t = bandClock();
    const double jd = t.toMSecsSinceEpoch() / 86400000.0 + 2440587.5;
    // Days since the J2000 epoch, with the fraction of the day; the sun's angles and the sidereal
    // time below all grow linearly with it.
    const double d = jd - 2451545.0;
    const double g = std::fmod(357.529 + 0.98560028 * d, 360.0) * kDeg;
    const double q = std::fmod(280.459 + 0.98564736 * d, 360.0);
    const double lambda = (q + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * kDeg;
    const double e = (23.439 - 0.00000036 * d) * kDeg;
    const double ra = std::atan2(std::cos(e) * std::sin(lambda), std::cos(lambda));
    const double dec = std::asin(std::sin(e) * std::sin(lambda));
    const double gmst = std::fmod(18.697374558 + 24.06570982441908 * d, 24.0);
    const double lst = (gmst * 15.0 + bandLongitude_) * kDeg;
    // The hour angle is positive once the sun has passed the meridian, so the minus sign in the
    // azimuth puts the afternoon sun in the west. Azimuth counts clockwise from north, 0 to 360.
    const double ha = lst - ra;
    const double lat = bandLatitude_ * kDeg;
    const double elevation =
        std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(ha));
    double azimuth = std::atan2(-std::sin(ha), std::tan(dec) * std::cos(lat) - std::sin(lat) * std::cos(ha));
    azimuth = std::fmod(azimuth / kDeg + 360.0, 360.0);
    // The band turns about a north-south axis: its shade angle is the sun's angle in the east-west plane.
    const double east = std::cos(elevation) * std::sin(azimuth * kDeg);
    const double up = std::sin(elevation);
    // 0 with the sun in the north-south plane above the horizon, positive towards the east and
    // negative towards the west: +90 for a sun rising due east, -90 for one setting due west.
    const double shade = std::atan2(east, up) / kDeg;
    return {azimuth, elevation / kDeg, shade};
}

double Simulator::wavelength(int i) const {
    double v = 0, p = 1;
    for (double c : coefficients_) {
        v += c * p;
        p *= i;
    }
    return v;
}

double Simulator::responsivity(double nm) const {
    // A silicon detector behind a diffuser: weak in the UV, strongest near 700 nm, falling towards 1100 nm.
    const double x = (nm - 700.0) / 260.0;
    // The curve is 1 at 700 nm and about 0.09 at 300 and 1100 nm. The floor keeps
    // calibrationFactor() from dividing by a vanishing number if the wavelength range is widened.
    return std::max(0.02, std::exp(-x * x));
}

double Simulator::calibrationFactor(int i) const {
    if (i < kDeadPixels || i >= options_.pixels - kDeadPixels)
        return 0.0;
    // Rounded to float here so that the text transfer uses the same factor that "CALB" sends in
    // binary. At 700 nm it is 1 / 200000 = 0.000005.
    return static_cast<float>(1.0 / (responsivity(wavelength(i)) * kGain));
}

QVector<double> Simulator::irradianceNow() const {
    // A clear sky grown from the reference spectra, which hold the sun at air mass 1.5 (zenith 48.19 deg)
    // and the global on a 37 deg tilt facing it (ASTM G173). The direct beam thins with the air mass
    // (Kasten & Young 1989) by Rayleigh scattering (Hansen & Travis 1974) and a rural aerosol of optical
    // depth 0.084 at 500 nm (G173's own), so a high sun never lifts it above the sun outside the
    // atmosphere. The sky's light is the reference global less its direct part, growing with the root of
    // the sun's height, so a low sun gives a dim sky as a real station sees it.
    constexpr double kReferenceZenith = 48.19, kReferenceTilt = 37.0, kReferenceAirMass = 1.5;
    const Sun sun = sunPosition();
    const bool day = sun.elevation > 0;
    const double s = std::sin(std::max(sun.elevation, 0.0) * kDeg);
    // Holding the sun at or above the horizon keeps the zenith angle at 90 or less, so the base of
    // the power below stays positive.
    const double zenith = 90.0 - std::max(sun.elevation, 0.0);
    const double airMass = 1.0 / (std::cos(zenith * kDeg) + 0.50572 * std::pow(96.07995 - zenith, -1.6364));
    const double directOnTilt = std::cos((kReferenceZenith - kReferenceTilt) * kDeg);
    // With the sun at the reference height of 41.81 degrees this is 1 and the air mass is about
    // 1.5, so the model returns the reference direct and sky light almost unchanged.
    const double skyScale = std::sqrt(s / std::cos(kReferenceZenith * kDeg));
    auto opticalDepth = [](double nm) {
        const double um = nm / 1000.0, um2 = um * um;
        const double rayleigh = 0.008569 / (um2 * um2) * (1 + 0.0113 / um2 + 0.00013 / (um2 * um2));
        return rayleigh + 0.084 * std::pow(um / 0.5, -1.3);
    };
    QVector<double> out(options_.pixels);
    std::size_t k = 0;
    for (int i = 0; i < options_.pixels; ++i) {
        const double wl = wavelength(i);
        // k carries over from pixel to pixel, which needs wavelengths that rise with the pixel
        // number. Beyond either end of the reference the clamp and the zero span hold the nearest
        // end value.
        while (k + 1 < static_cast<std::size_t>(refWavelength_.size()) && refWavelength_[k + 1] < wl)
            ++k;
        const std::size_t k1 = std::min<std::size_t>(k + 1, refWavelength_.size() - 1);
        const double span = refWavelength_[k1] - refWavelength_[k];
        const double t = span > 0 ? std::clamp((wl - refWavelength_[k]) / span, 0.0, 1.0) : 0.0;
        const double refDirect = refDirect_[k] + t * (refDirect_[k1] - refDirect_[k]);
        const double refGlobal = refGlobal_[k] + t * (refGlobal_[k1] - refGlobal_[k]);
        const double dni =
            day ? refDirect * std::exp(-opticalDepth(wl) * (airMass - kReferenceAirMass)) : 0.0;
        // The fallback spectrum at 500 nm gives 1.5 - 0.981 * 1.2, about 0.32, before scaling. At
        // night a small constant glow remains, so the peak in autoExposure() is not zero.
        const double diffuse = day ? std::max(refGlobal - directOnTilt * refDirect, 0.0) * skyScale : 0.0005;
        const double ghi = diffuse + dni * s;
        switch (position_) {
        case Band::Home:
            out[i] = ghi;
            break;
        case Band::FullShade:
            // A misaligned band shades only part of the sun's disc.
            out[i] = misaligned_ ? diffuse + 0.5 * dni * s : diffuse;
            break;
        case Band::FirstPartial:
            // The two partial positions let through 4 % and 6 % of the direct light on the
            // horizontal, so their mean is the sky plus 5 %.
            out[i] = diffuse + 0.04 * dni * s;
            break;
        case Band::SecondPartial:
            out[i] = diffuse + 0.06 * dni * s;
            break;
        }
    }
    return out;
}

double Simulator::autoExposure() {
    const QVector<double> e = irradianceNow();
    double peak = 0;
    for (int i = 0; i < e.size(); ++i)
        peak = std::max(peak, e[i] * responsivity(wavelength(i)) * kGain);
    // With 1.3 W/m2/nm peaking at 700 nm the rate is 260000 counts per second, and the exposure
    // 0.1 s. The night glow would ask for minutes, so it ends at the 5 s limit.
    double exposure = peak > 0 ? kTargetPeak / peak : 5.0;
    exposure = std::clamp(exposure, 0.0001, 5.0);
    exposureText_ = QString::number(exposure, 'g', 4);
    // Read back from the four-digit text, so the exposure used for the counts is exactly the one
    // reported to the client.
    exposure_ = exposureText_.toDouble();
    return exposure_;
}

QVector<int> Simulator::countsNow() const {
    const QVector<double> e = irradianceNow();
    QVector<int> counts(e.size());
    quint32 seed = noiseSeed_;
    for (int i = 0; i < e.size(); ++i) {
        // Unsigned arithmetic wraps by definition. Only a local copy of the seed advances, so the
        // caller must change noiseSeed_ after a scan or the next one repeats the same noise.
        seed = seed * 1664525u + 1013904223u;
        const double noise = 1.0 + ((seed >> 8) / double(1 << 24) - 0.5) * 0.004;
        // Noise is within 0.2 % either way. The 20 counts are a dark offset added after it; "DT,0"
        // subtracts the same 20, so change both together.
        const double c = e[i] * responsivity(wavelength(i)) * kGain * exposure_ * noise + 20.0;
        counts[i] = static_cast<int>(std::clamp(std::round(c), 0.0, 32767.0));
    }
    return counts;
}

QByteArray Simulator::text(const QString& payload) const {
    return (payload.isEmpty() ? QStringLiteral("OK") : payload + QStringLiteral(",OK")).toUtf8() + "\r\n";
}

QByteArray Simulator::reply(const QString& command) {
    if (command.startsWith(QLatin1Char('#')))
        return band(command.mid(1));
    return spectrometer(command);
}

QByteArray Simulator::spectrometer(const QString& c) {
    if (c == QLatin1String("ST"))
        return text(QStringLiteral("KX-929"));
    if (c == QLatin1String("ID") || c == QLatin1String("SER"))
        return text(QStringLiteral("SN-%1").arg(9290000 + options_.pixels));
    if (c == QLatin1String("FV"))
        return text(QStringLiteral("2.1.7"));
    // The digit check also bounds the index into the six coefficients.
    if (c.size() == 2 && c[0] == QLatin1Char('C') && c[1] >= QLatin1Char('0') && c[1] <= QLatin1Char('5'))
        return text(number(coefficients_[c[1].digitValue()], 12));
    if (c == QLatin1String("AM,0"))
        return text(QString::number(autoExposure(), 'g', 4));
    // "CALB" and "RB,0" exist only in binary mode and "DT,0" only in text mode; in the other mode
    // they fall through to ERR.
    if (c == QLatin1String("CALB") && !options_.textTransfer) {
        QByteArray out;
        for (int i = 0; i < options_.pixels; ++i) {
            const float f = static_cast<float>(calibrationFactor(i));
            quint32 bits;
            // Copies the float's bits so they can be sent low byte first on any host. 1024 pixels
            // make 4096 bytes, followed by the three of binaryEnd().
            std::memcpy(&bits, &f, sizeof bits);
            uchar b[4];
            qToLittleEndian<quint32>(bits, b);
            out.append(reinterpret_cast<const char*>(b), 4);
        }
        return out + binaryEnd();
    }
    if (c == QLatin1String("RB,0") && !options_.textTransfer) {
        QByteArray out;
        for (int v : countsNow()) {
            uchar b[2];
            // The cast loses nothing, because countsNow() limits its values to 0..32767.
            qToLittleEndian<qint16>(static_cast<qint16>(v), b);
            out.append(reinterpret_cast<const char*>(b), 2);
        }
        ++noiseSeed_;
        return out + binaryEnd();
    }
    if (c == QLatin1String("DT,0") && options_.textTransfer) {
        const QVector<int> counts = countsNow();
        ++noiseSeed_;
        QStringList values;
        for (int i = 0; i < counts.size(); ++i) {
            const double f = calibrationFactor(i);
            values << (f == 0.0 ? QStringLiteral("0.0000")
                                : QString::number((counts[i] - 20) / exposure_ * 1000.0 * f, 'f', 4));
        }
        return text(values.join(QLatin1Char(',')));
    }
    return QByteArrayLiteral("ERR\r\n");
}

QByteArray Simulator::band(const QString& c) {
    if (c == QLatin1String("GPM"))
        return text(gps_ ? QStringLiteral("1,3D") : QStringLiteral("0,3D"));
    if (c == QLatin1String("GPM,1") || c == QLatin1String("GPM,0")) {
        gps_ = c.endsWith(QLatin1Char('1'));
        return text(QString());
    }
    // Longitude comes first, each value with an explicit sign: the default location reads
    // "-105.178,+39.742,OK".
    if (c == QLatin1String("LO"))
        return text(QStringLiteral("%1%2,%3%4")
                        .arg(bandLongitude_ < 0 ? "-" : "+")
                        .arg(number(std::abs(bandLongitude_)))
                        .arg(bandLatitude_ < 0 ? "-" : "+")
                        .arg(number(std::abs(bandLatitude_))));
    if (c.startsWith(QLatin1String("LO,"))) {
        const QStringList f = c.split(QLatin1Char(','));
        bool okLon = false, okLat = false;
        const double lon = f.value(1).toDouble(&okLon);
        const double lat = f.value(2).toDouble(&okLat);
        // Both values must parse before either is stored, so a bad command leaves the old location
        // whole.
        if (!okLon || !okLat)
            return QByteArrayLiteral("ERR\r\n");
        bandLongitude_ = lon;
        bandLatitude_ = lat;
        return text(QString());
    }
    if (c == QLatin1String("TM")) {
        const QDateTime t = bandClock();
        return text(t.toString(QStringLiteral("yyyy,MM,dd,HH,mm,ss")));
    }
    if (c.startsWith(QLatin1String("TM,"))) {
        const QDateTime t = QDateTime::fromString(c.mid(3), QStringLiteral("yyyy,MM,dd,HH,mm,ss"));
        if (!t.isValid())
            return QByteArrayLiteral("ERR\r\n");
        QDateTime utc = t;
        // Relabels the parsed digits as UTC without shifting them; otherwise the host's time zone
        // would enter the offset. Storing an offset rather than a time keeps the band's clock
        // running.
        utc.setTimeSpec(Qt::UTC);
        clockOffsetSeconds_ = QDateTime::currentDateTimeUtc().secsTo(utc);
        return text(QString());
    }
    if (c == QLatin1String("CP")) {
        const Sun s = sunPosition();
        // The fixed text goes back exactly as given, not reformatted to two decimals.
        if (options_.fixedSun)
            return text(*options_.fixedSun);
        return text(QStringLiteral("%1,%2,%3")
                        .arg(s.azimuth, 0, 'f', 2)
                        .arg(s.elevation, 0, 'f', 2)
                        .arg(s.shade, 0, 'f', 2));
    }
    if (c == QLatin1String("RB") || c == QLatin1String("MO") || c == QLatin1String("MB,180")) {
        position_ = Band::Home;
        return text(QString());
    }
    if (c == QLatin1String("MB,0")) {
        position_ = Band::FullShade;
        return text(QString());
    }
    // Only the sign after the space matters and the angle is ignored: "MB, -8" and "MB, -20" both
    // select the first partial position.
    if (c.startsWith(QLatin1String("MB, -"))) {
        position_ = Band::FirstPartial;
        return text(QString());
    }
    if (c.startsWith(QLatin1String("MB, +"))) {
        position_ = Band::SecondPartial;
        return text(QString());
    }
    return QByteArrayLiteral("ERR\r\n");
}
