/*
 * Takes one measurement with the shadow band: an unshaded spectrum, then shaded ones, from which
 * direct normal values are computed. work() runs one of two sequences, runStandard or
 * runTextTransfer; both open with beginRun and leave through finishRun, unless an exception ends
 * them in work(). KX929command talks to the spectroradiometer and commandRSB to the band;
 * takeSpectrum and moveBand build on them, and an empty or false result tells the sequence to stop
 * measuring. bandAway_ and its mark in the program folder outlast a run, so that the next standard
 * run can send the band home first.
 */
#include "instrument/commands_instrument_rsb.h"

#include "base/clock.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "base/preferences.h"
#include "base/runstate.h"
#include "instrument/commands_instrument.h"
#include "instrument/datafiles.h"
#include "logic/measurementfailure.h"
#include "logic/replies.h"

#include <QMutexLocker>

#include <algorithm>

namespace fc::commands_instrument_rsb {

// What the log and the header say while the band moves to one of its shading positions, and the status
// that starts the spectrum taken there.
struct SolarPosition {
    // The angles stay as the reply's own texts for the log and the file; elevationDegrees is the
    // elevation as a number, for the calculations.
    QString azimuth, elevation, shade;
    double elevationDegrees = 0.0;
};

// logEntry and status are used only when the band really moves; begin is reported for the spectrum
// either way.
struct ShadePosition {
    QString logEntry;
    QString status;
    QString begin;
};

namespace {
// How a damaged edge angle is named in the error log: it comes from the settings, not a reply.
const QString kEdgeAngleSetting = QStringLiteral("key rsb_edgeAngle of the settings");
const QString kBeginExposure = QStringLiteral("Begin Automatic Exposure Measurement.");
const QString kReadingStatus = QStringLiteral("Reading Measurement Data.");
const QString kReadEntry = QStringLiteral("Read Measurement Data.");
// Has to stay above kFirstPartial, which copies it: constants of one source file are initialised
// in the order of their definition.
const QString kFirstPartialMove = QStringLiteral("RSB moving to first partial shading position.");

const ShadePosition kFirstPartial{kFirstPartialMove, kFirstPartialMove,
                                  QStringLiteral("Beginning first partial shade Measurement.")};
const ShadePosition kFullShade{QStringLiteral("Moving RSB to Shading Position."),
                               QStringLiteral("RSB moving to full shade position."),
                               QStringLiteral("Beginning full shade Measurement.")};
const ShadePosition kSecondPartial{QStringLiteral("Moving RSB to Partial Shading Position."),
                                   QStringLiteral("RSB moving to second partial shading position."),
                                   QStringLiteral("Beginning second partial shade Measurement.")};
const QString kFullShadeMove = QStringLiteral("MB,0");
const QString kHomeEntry = QStringLiteral("Moving RSB to Home Position.");
const QString kHomeStatus = QStringLiteral("RSB moving to Home Position.");

// Takes azimuth, elevation and shade in that order and ignores further fields: "180.5,45.2,30"
// gives elevationDegrees 45.2. A shorter reply throws instead of reading past the list.
SolarPosition parsePosition(const QString& reply) {
    const QStringList fields = reply.split(QLatin1Char(','));
    if (fields.size() < 3)
        throw IndexError(QStringLiteral("list index out of range: solar position reply '%1'").arg(reply));
    SolarPosition p{fields.at(0), fields.at(1), fields.at(2)};
    p.elevationDegrees =
        replyNumber(p.elevation, QStringLiteral("solar elevation of the position reply '%1'").arg(reply));
    return p;
}

std::vector<double> numbersOf(const QStringList& texts, const QString& reading) {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(texts.size()));
    // i + 1 makes the description passed along count the values from one.
    for (int i = 0; i < texts.size(); ++i)
        out.push_back(
            replyNumber(texts.at(i), QStringLiteral("value %1 of the %2 reading").arg(i + 1).arg(reading)));
    return out;
}

} // namespace

// ---- oneShotMeasurement

oneShotMeasurement::oneShotMeasurement(Services services, ProgramDir dir, QObject* parent)
    : oneShotMeasurement(std::move(services), std::move(dir),
                         Preferences::instance().text(QStringLiteral("rsb_edgeAngle")), parent) {}

// The edge angle and both move commands are fixed here, so a later change of the setting reaches
// only a new worker. An angle of "5" gives "MB, -5" and "MB, +5". The commands are built from the
// member, because the parameter has been moved from; edgeAngle_ must therefore be declared before
// them in the class.
oneShotMeasurement::oneShotMeasurement(Services services, ProgramDir dir, QString edgeAngle, QObject* parent)
    : MeasurementWorker(std::move(services), parent), dir_(std::move(dir)), edgeAngle_(std::move(edgeAngle)),
      firstMove_(QStringLiteral("MB, -") + edgeAngle_), secondMove_(QStringLiteral("MB, +") + edgeAngle_) {}

void oneShotMeasurement::start() {
    launch();
}

QString oneShotMeasurement::LogFile() const {
    QMutexLocker lock(&mutex);
    return logFile_;
}

ExchangeResult oneShotMeasurement::KX929command(const QString& command, ExpectedPixels pixels) {
    ExchangeResult r = exchange(services, Variant::S4, command, pixels);
    if (r.errorFlag) {
        recordFailure(failureRecord(Variant::S4, command, r));
        respond(r);
        // Only text transfer sets exitFlag here. In the standard sequence a failed reading ends
        // the measurement through check(), and finishRun can still ask for the next one.
        if (textTransfer())
            exitFlag.store(true);
    }
    return r;
}

ExchangeResult oneShotMeasurement::commandRSB(const QString& command) {
    ExchangeResult r = exchange(services, Variant::B2, command);
    if (r.errorFlag) {
        recordFailure(failureRecord(Variant::B2, command, r));
        // The run ends without a next measurement: the operator is told, not only the error log.
        respond(bandFailureText(r.response), true, r.detailedResponse);
        exitFlag.store(true);
    }
    return r;
}

// Readings without counts carry a negative peak and are left out, so the list can be shorter than
// the readings given and a position in it does not tell which reading it came from.
QVector<int> oneShotMeasurement::peaksOf(std::initializer_list<const Reading*> readings) {
    QVector<int> peaks;
    for (const Reading* r : readings)
        if (r->peakCounts >= 0)
            peaks << r->peakCounts;
    return peaks;
}

// log_ reaches its file only in finishRun. The error log gets the cause at once, so it survives an
// exception that drops log_.
void oneShotMeasurement::recordFailure(const QString& cause) {
    log_ << cause;
    ErrorLog::error(cause);
}

// Called just before the unshaded spectrum, so the file names carry the time of the first reading,
// not of the run's start. Only logFile_ needs the lock, as LogFile() reads it.
void oneShotMeasurement::takePaths() {
    const Clock& clock = *services.clock;
    spectrumPath_ =
        dir_.path(datafiles::kSpectrumFolder + fileTimeStamp(clock.localNow()) + QStringLiteral(".rsb.txt"));
    const QString logPath =
        dir_.path(datafiles::kLogFolder + fileTimeStamp(clock.localNow()) + QStringLiteral(".log.txt"));
    QMutexLocker lock(&mutex);
    logFile_ = logPath;
}

// Exposes with "AM,0", then fetches the data. The exposure reply must come first, because
// irradiance() needs its time in seconds. The texts are filled in both transfers, but values and
// peakCounts only from binary counts; after a text transfer the caller converts the texts with
// numbersOf. Nothing is returned as soon as one command fails its check.
std::optional<oneShotMeasurement::Reading>
oneShotMeasurement::takeSpectrum(const QString& begin, const QString& readEntry,
                                 const std::vector<double>& factors) {
    nextStep();
    log_ << kBeginExposure;
    report(begin);
    const ExchangeResult am = KX929command(QStringLiteral("AM,0"));
    if (!check(am))
        return std::nullopt;
    log_ << QStringLiteral("Exposure Time = ") + am.response << readEntry;
    report(kReadingStatus);
    const ExchangeResult data =
        textTransfer() ? KX929command(QStringLiteral("DT,0"))
                       : KX929command(QStringLiteral("RB,0"), ExpectedPixels{qsizetype(factors.size())});
    if (!check(data))
        return std::nullopt;
    Reading reading;
    reading.exposure = am.response;
    if (textTransfer()) {
        reading.texts = data.response.split(QLatin1Char(','));
    } else {
        const auto irr = irradiance(data.counts, exposureSeconds(am.response), factors);
        reading.texts = texts(irr);
        reading.values = values(irr);
        if (!data.counts.empty())
            reading.peakCounts = *std::max_element(data.counts.begin(), data.counts.end());
    }
    return reading;
}

bool oneShotMeasurement::moveBand(const QString& logEntry, const QString& status, const QString& command) {
    nextStep();
    log_ << logEntry;
    report(status);
    // Marked before the command goes out, so a move that fails halfway still counts as away. Text
    // transfer needs no mark, since its sequence begins by sending the band to its origin.
    if (!textTransfer())
        noteBandAway();
    return check(commandRSB(command));
}

void oneShotMeasurement::noteBandAway() {
    if (bandAway_)
        return;
    // Set before the file is written, so the flag holds even if markBandAway throws. The test
    // above makes later moves of the run skip the write.
    bandAway_ = true;
    try {
        markBandAway(dir_, services.clock->utcNow());
    } catch (const std::exception& e) {
        // This worker still remembers; only a restart in the middle of the run would forget.
        ErrorLog::warning(errorText(e));
    }
}

void oneShotMeasurement::noteBandHome() {
    // Called only after a homing command has succeeded; clearing earlier would let the next run
    // measure with the band in the light.
    bandAway_ = false;
    clearBandAway(dir_);
}

bool oneShotMeasurement::homeBandLeftAway() {
    // The member remembers an earlier run of this worker; the mark in the folder also covers one
    // before a restart.
    if (!bandAway_ && !bandAwayFromHome(dir_))
        return true;
    // A GHI taken with the band where a failed run left it would be shaded, and DNI with it.
    const QString cause = QStringLiteral(
        "The RSB was not confirmed at its home position after the previous measurement; it is sent "
        "home before the first spectrum.");
    log_ << cause;
    ErrorLog::warning(cause);
    log_ << kHomeEntry;
    report(kHomeStatus);
    // Sent to the band, "RB" means go home; "RB,0" to the spectroradiometer reads data. If homing
    // fails, flag and mark stay, so the next run tries again.
    if (!check(commandRSB(QStringLiteral("RB"))))
        return false;
    noteBandHome();
    return true;
}

std::optional<oneShotMeasurement::Reading>
oneShotMeasurement::shadedSpectrum(const ShadePosition& position, const QString& moveCommand, bool moves,
                                   const std::vector<double>& factors) {
    // With moves false the band command, its log entry and its progress step are all skipped, and
    // the spectrum is taken where the band stands.
    if (moves && !moveBand(position.logEntry, position.status, moveCommand))
        return std::nullopt;
    return takeSpectrum(position.begin, kReadEntry, factors);
}

void oneShotMeasurement::work() {
    try {
        if (textTransfer())
            runTextTransfer();
        else
            runStandard();
    } catch (const std::exception& e) {
        // The run ends here: files already written stay, no log, no next measurement. The operator is
        // told the cause in plain words; the error log keeps the record.
        ErrorLog::error(errorText(e));
        // Until the solar position has been read, an unexpected failure is put down to the band,
        // after that to the spectroradiometer.
        respond(unexpectedFailureText(e, positionRead_ ? ReplySource::Spectroradiometer : ReplySource::Band),
                true, errorText(e));
        emit finished();
    }
}

// The common exit. The closing entries need the sequence to have reached its last move, that move
// to have succeeded and exitFlag to be clear. The log is written in any case, and before finished
// is emitted, so a listener finds it complete. The next measurement is asked for unless exitFlag
// is set.
void oneShotMeasurement::finishRun(const QDateTime& started, bool closingMoveOk, bool reachedClosing) {
    if (reachedClosing && closingMoveOk && !exitFlag.load()) {
        // A standard run can get here without files: a failed shaded spectrum skips the writing
        // but not the way home. Such a run is not announced as done.
        if (filesWritten_)
            announce(MeasurementProgress::done());
        emit updateLatestGraph();
        log_ << QStringLiteral("runtime: %1s").arg(started.msecsTo(services.clock->utcNow()) / 1000);
    }
    QString logPath;
    {
        QMutexLocker lock(&mutex);
        // A run that stops before takePaths may have no path yet; one is made here so that its
        // entries are not lost.
        if (logFile_.isEmpty())
            logFile_ = dir_.path(datafiles::kLogFolder + fileTimeStamp(services.clock->localNow()) +
                                 QStringLiteral(".log.txt"));
        logPath = logFile_;
    }
    appendLines(logPath, log_);
    emit finished();
    if (!exitFlag.load())
        emit nextMeasurementUpdate();
}

// Resets what belongs to one run. bandAway_ is left as it is, because homeBandLeftAway needs to
// know it from the run before.
QDateTime oneShotMeasurement::beginRun() {
    exitFlag.store(false);
    log_.clear();
    // A provisional plan with all moves; the sequences replace it through switchTo once the sun's
    // elevation is known.
    progress_ = MeasurementProgress::shadowBand(textTransfer(), true);
    filesWritten_ = false;
    positionRead_ = false;
    resetProgress();
    log_ << QStringLiteral("RSB Measurement Initiated.");
    report(QStringLiteral("RSB measurement initiated."));
    return services.clock->utcNow();
}

std::optional<SolarPosition> oneShotMeasurement::solarPosition() {
    nextStep();
    log_ << QStringLiteral("Calculating Solar Position.");
    const ExchangeResult cp = commandRSB(QStringLiteral("CP"));
    if (!check(cp))
        return std::nullopt;
    const SolarPosition sun = parsePosition(cp.response);
    // Set only after the reply has been parsed, so that a malformed one is still put down to the
    // band.
    positionRead_ = true;
    log_ << QStringLiteral("Solar Azimuth = ") + sun.azimuth
         << QStringLiteral("Solar Elevation Angle = ") + sun.elevation
         << QStringLiteral("Sunshielding Angle = ") + sun.shade;
    return sun;
}

// Home check, solar position, factors, unshaded spectrum, shaded spectra, way home. Up to the
// unshaded spectrum a failure returns straight to finishRun, since the band has not left home in
// this run. After it, failures still pass through the closing home command. An exception skips
// that command, and the mark left by moveBand makes the next run send the band home.
void oneShotMeasurement::runStandard() {
    const QDateTime started = beginRun();
    if (!homeBandLeftAway())
        return finishRun(started, false, false);
    const auto sun = solarPosition();
    if (!sun)
        return finishRun(started, false, false);
    // The condition has to match the branch further down, or the announced steps would differ from
    // the moves made.
    progress_.switchTo(MeasurementProgress::shadowBand(
        false, sun->elevationDegrees > 0 && replyNumber(edgeAngle_, kEdgeAngleSetting) > 0));

    nextStep();
    const ExchangeResult calb = KX929command(QStringLiteral("CALB"));
    if (!check(calb))
        return finishRun(started, false, false);
    const std::vector<double>& factors = calb.factors;
    takePaths();

    const auto ghi = takeSpectrum(QStringLiteral("Beginning first measurement."), kReadingStatus, factors);
    if (!ghi)
        return finishRun(started, false, false);

    BandSpectrumFile file;
    file.azimuth = sun->azimuth;
    file.elevation = sun->elevation;
    file.shade = sun->shade;
    file.ghi = ghi->texts;
    // Measured from the vertical: an elevation of 30 degrees gives a zenith angle of 60.
    const double zenith = 90.0 - sun->elevationDegrees;

    if (sun->elevationDegrees > 0 && replyNumber(edgeAngle_, kEdgeAngleSetting) > 0) {
        // The lambda confines its returns: when a spectrum fails, only the rest of this block is
        // skipped, and the band is still sent home below. A plain return would leave it over the
        // sensor.
        [&] {
            const auto minus = shadedSpectrum(kFirstPartial, firstMove_, true, factors);
            if (!minus)
                return;
            const auto full = shadedSpectrum(kFullShade, kFullShadeMove, true, factors);
            if (!full)
                return;
            const auto plus = shadedSpectrum(kSecondPartial, secondMove_, true, factors);
            if (!plus)
                return;
            // Only the unshaded and the full-shade readings enter the direct values; the two
            // partial shades are just written to the file.
            file.dni = directNormal(ghi->values, full->values, zenith);
            file.zenith = formatNumber(zenith);
            // Each spectrum has its own exposure; the file records that of the last one.
            file.exposure = plus->exposure;
            file.edgeAngle = edgeAngle_;
            file.dhiMinus = minus->texts;
            file.dhi = full->texts;
            file.dhiPlus = plus->texts;
            file.station = StationValues::fromSettings();
            writeBandFiles(dir_, spectrumPath_, file, *services.clock);
            filesWritten_ = true;
            emit filesWritten(spectrumPath_, peaksOf({&*ghi, &*minus, &*full, &*plus}));
        }();
    } else {
        // Reached when the sun is not above the horizon or the edge angle is not positive. The
        // partial positions are left out, but the band still moves to full shade, at night too.
        // The lambda serves the same purpose as the one above.
        [&] {
            const auto full = shadedSpectrum(kFullShade, kFullShadeMove, true, factors);
            if (!full)
                return;
            file.zenith = formatNumber(zenith);
            if (sun->elevationDegrees > 0) {
                file.dni = directNormal(ghi->values, full->values, zenith);
            } else {
                // One zero for each unshaded value keeps this column as long as the others.
                for (qsizetype i = 0; i < file.ghi.size(); ++i)
                    file.dni << QStringLiteral("0");
            }
            file.exposure = full->exposure;
            file.partialShade = false;
            file.columnHeaderInLatest = false;
            file.dhi = full->texts;
            file.station = StationValues::fromSettings();
            writeBandFiles(dir_, spectrumPath_, file, *services.clock);
            filesWritten_ = true;
            emit filesWritten(spectrumPath_, peaksOf({&*ghi, &*full}));
        }();
    }

    nextStep();
    log_ << kHomeEntry;
    report(kHomeStatus);
    // An elevation of 90 or more closes with "MB,180" instead of "RB"; a success of either counts
    // as home and clears the mark.
    const ExchangeResult home =
        commandRSB(sun->elevationDegrees < 90 ? QStringLiteral("RB") : QStringLiteral("MB,180"));
    if (!home.errorFlag)
        noteBandHome();
    finishRun(started, !home.errorFlag, true);
}

// Here the type check and the move to the origin come before the solar position. A failure at any
// step returns straight to finishRun without a closing move; the next run brings the band back
// with its opening "MO" and the "RB" before the first spectrum.
void oneShotMeasurement::runTextTransfer() {
    const QDateTime started = beginRun();
    nextStep();
    log_ << QStringLiteral("Initiating serial connection...") << QStringLiteral("Checking Sensor Type.");

    const ExchangeResult st = KX929command(QStringLiteral("ST"));
    if (!check(st)) {
        log_ << st.response;
        return finishRun(started, false, false);
    }
    if (st.response != kInstrumentModel) {
        report(commands_instrument::kUnsupported, true);
        // The exchange itself succeeded, so KX929command has not set the flag; without it
        // finishRun would ask for the next measurement.
        exitFlag.store(true);
        log_ << commands_instrument::kUnsupported;
        ErrorLog::error(
            QStringLiteral("\"ST\" replied \"%1\": %2").arg(st.response, commands_instrument::kUnsupported));
        return finishRun(started, false, false);
    }
    log_ << st.response;

    const QString toOrigin = QStringLiteral("Moving Shadow Band to Origin Position.");
    if (!moveBand(toOrigin, toOrigin, QStringLiteral("MO")))
        return finishRun(started, false, false);

    const auto sun = solarPosition();
    if (!sun)
        return finishRun(started, false, false);
    // Depends on the elevation alone, whereas runStandard also looks at the edge angle.
    const bool moves = sun->elevationDegrees > 0;
    progress_.switchTo(MeasurementProgress::shadowBand(true, moves));
    nextStep();
    // Brings the band from the origin to home, so that the first spectrum is taken unshaded.
    if (!check(commandRSB(QStringLiteral("RB"))))
        return finishRun(started, false, false);
    takePaths();

    // Fills the parameter only: takeSpectrum does not read the factors in a text transfer.
    const std::vector<double> noFactors;
    const auto ghi = takeSpectrum(QStringLiteral("Beginning first measurement."), kReadingStatus, noFactors);
    if (!ghi)
        return finishRun(started, false, false);
    // At night the band stays where it is and the four spectra are taken all the same.
    const auto minus = shadedSpectrum(kFirstPartial, firstMove_, moves, noFactors);
    if (!minus)
        return finishRun(started, false, false);
    const auto full = shadedSpectrum(kFullShade, kFullShadeMove, moves, noFactors);
    if (!full)
        return finishRun(started, false, false);
    const auto plus = shadedSpectrum(kSecondPartial, secondMove_, moves, noFactors);
    if (!plus)
        return finishRun(started, false, false);

    BandSpectrumFile file;
    file.sensorType = st.response;
    file.azimuth = sun->azimuth;
    file.elevation = sun->elevation;
    file.shade = sun->shade;
    const double zenith = 90.0 - sun->elevationDegrees;
    file.zenith = formatNumber(zenith);
    file.exposure = plus->exposure;
    file.columnHeaderInLatest = false;
    file.ghi = ghi->texts;
    file.dhiMinus = minus->texts;
    file.dhi = full->texts;
    file.dhiPlus = plus->texts;
    if (moves) {
        // The readings hold no numbers after a text transfer, so the texts are converted here; the
        // reading's name goes into the description of each value.
        file.dni = directNormal(numbersOf(ghi->texts, QStringLiteral("GHI")),
                                numbersOf(full->texts, QStringLiteral("full shade")), zenith);
    } else {
        for (qsizetype i = 0; i < file.ghi.size(); ++i)
            file.dni << QStringLiteral("0");
    }
    file.station = StationValues::fromSettings();
    writeBandFiles(dir_, spectrumPath_, file, *services.clock);
    filesWritten_ = true;
    // Texts come without counts, so there are no peaks to pass on.
    emit filesWritten(spectrumPath_, {});

    nextStep();
    log_ << QStringLiteral("Moving RSB to Origin Position.");
    report(QStringLiteral("RSB moving to Origin Position."));
    // noteBandHome is not called, because moveBand sets no mark in this transfer.
    const ExchangeResult origin = commandRSB(QStringLiteral("MO"));
    finishRun(started, !origin.errorFlag, true);
}

} // namespace fc::commands_instrument_rsb
