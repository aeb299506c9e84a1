// The simulated KX-929 and its shadow band: answers one command with the bytes the instruments would
// send. Knows nothing about terminals, pacing or faults (main.cpp adds those).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

struct SimulatorOptions {
    int pixels = 1024;
    bool textTransfer = false;
    QString referencePath;
    double latitude = 39.742;
    double longitude = -105.178;
    std::optional<QString> fixedSun; // "azimuth,elevation,shade" instead of the computed position
};

class Simulator {
public:
    explicit Simulator(const SimulatorOptions& options);

    // The reply to one command as it arrived (CR removed), "#" in front for the band.
    QByteArray reply(const QString& command);

    // From now on the band's full-shade position misses the sun: a band left misaligned.
    void setBandMisaligned(bool misaligned) { misaligned_ = misaligned; }

    // The band's clock (UTC), which "TM," sets.
    QDateTime bandClock() const;

    // Azimuth, elevation and shade angle in degrees for the band's clock and location.
    struct Sun {
        double azimuth, elevation, shade;
    };
    Sun sunPosition() const;

private:
    enum class Band { Home, FirstPartial, FullShade, SecondPartial };

    QByteArray spectrometer(const QString& command);
    QByteArray band(const QString& command);
    QByteArray text(const QString& payload) const;
    QByteArray binaryEnd() const { return QByteArrayLiteral("OK\r"); }

    double wavelength(int pixel) const;
    double responsivity(double nm) const;
    double calibrationFactor(int pixel) const;
    // Spectral irradiance in W/m2/nm at the current band position.
    QVector<double> irradianceNow() const;
    double autoExposure();
    QVector<int> countsNow() const;

    SimulatorOptions options_;
    QVector<double> refWavelength_, refDirect_, refGlobal_;
    double coefficients_[6] = {};
    qint64 clockOffsetSeconds_ = 0;
    bool gps_ = false;
    double bandLatitude_, bandLongitude_;
    Band position_ = Band::Home;
    double exposure_ = 0.1;
    QString exposureText_ = QStringLiteral("0.1");
    quint32 noiseSeed_ = 12345;
    bool misaligned_ = false;
};
