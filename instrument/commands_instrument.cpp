/*
 * Two workers that send the spectroradiometer one command at a time: one reads six coefficients,
 * the other takes a single spectrum and writes its files and log. In both, commandExchange is
 * where a failed exchange is reported and exitFlag is set; the sequences test that flag after
 * their commands and stop. The mutex guards what the getters hand out, coeffArray_ and logFile_.
 * An exception ends a run in work(), which still emits finished.
 */
#include "instrument/commands_instrument.h"
#include "logic/replies.h"

#include "base/clock.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "instrument/datafiles.h"
#include "instrument/measurementprogress.h"
#include "logic/measurementfailure.h"
#include "logic/spectrum.h"

#include <QMutexLocker>

#include <algorithm>

namespace fc::commands_instrument {

// ---- getCoefficients

void getCoefficients::start() {
    launch();
}

QStringList getCoefficients::coeffArray() const {
    QMutexLocker lock(&mutex);
    return coeffArray_;
}

ExchangeResult getCoefficients::commandExchange(const QString& command) {
    ExchangeResult r = exchange(services, Variant::S2, command);
    // Stored after a success too, so that result() at the end of work() gives the outcome of the
    // last exchange.
    setResult(r.response, r.errorFlag, r.detailedResponse);
    if (r.errorFlag) {
        emit returnResponse(r.response, r.errorFlag, r.detailedResponse);
        exitFlag.store(true);
    }
    return r;
}

void getCoefficients::work() {
    try {
        exitFlag.store(false);
        QStringList replies;
        for (int i = 0; i < 6; ++i) {
            // The reply is added before the flag is tested, so a failure on "C5" still leaves six
            // entries. That is why the test below looks at exitFlag as well as the size.
            replies << commandExchange(QStringLiteral("C%1").arg(i)).response;
            if (exitFlag.load())
                break;
        }
        QStringList array;
        {
            // The list is copied under the lock and emitted after its release, so a directly
            // connected slot can call coeffArray() without meeting a held mutex.
            QMutexLocker lock(&mutex);
            // Replies a to f are stored as seven entries, the last one being "a,b,c,d,e,f".
            if (replies.size() == 6 && !exitFlag.load())
                coeffArray_ = replies + QStringList{replies.join(QLatin1Char(','))};
            array = coeffArray_;
        }
        WorkerResult t = result();
        // exitFlag may have been set by a stop while the last exchange went well. The error flag
        // is forced on so that listeners do not take the earlier coefficients in array for newly
        // read ones.
        if (exitFlag.load()) {
            t.errorFlag = true;
            setResult(t.response, t.errorFlag, t.detailedResponse);
        }
        emit notBusy(array, t.errorFlag, t.detailedResponse);
        emit finished();
    } catch (const std::exception& e) {
        ErrorLog::error(errorText(e));
        const WorkerResult t = result();
        emit finished();
        emit notBusy(coeffArray(), true, t.detailedResponse);
    }
}

// ---- oneShotMeasurement

void oneShotMeasurement::start() {
    launch();
}

QString oneShotMeasurement::LogFile() const {
    QMutexLocker lock(&mutex);
    return logFile_;
}

ExchangeResult oneShotMeasurement::commandExchange(const QString& command, ExpectedPixels pixels) {
    ExchangeResult r = exchange(services, Variant::S3, command, pixels);
    if (r.errorFlag) {
        // This run writes no log when it fails, so the error log is where its cause stays.
        ErrorLog::error(failureRecord(Variant::S3, command, r));
        respond(r);
        exitFlag.store(true);
    }
    return r;
}

void oneShotMeasurement::work() {
    try {
        run();
    } catch (const std::exception& e) {
        // The run ends here: files already written stay, no log, no next measurement. The operator is
        // told the cause in plain words; the error log keeps the record.
        ErrorLog::error(errorText(e));
        respond(unexpectedFailureText(e, ReplySource::Spectroradiometer), true, errorText(e));
        emit finished();
    }
}

void oneShotMeasurement::run() {
    exitFlag.store(false);
    log_.clear();
    const Clock& clock = *services.clock;
    log_ << QStringLiteral("Measurement Initiated at %1.")
                .arg(clock.localNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    report(QStringLiteral("Measurement initiated."));
    MeasurementProgress progress = MeasurementProgress::singleSpectrum(textTransfer());
    resetProgress();

    // The standard sequence does not ask for the type, so this preset goes into the file; in text
    // transfer the checked reply replaces it.
    QString sensorType = QStringLiteral("KX929");
    if (textTransfer()) {
        announce(progress.next());
        log_ << QStringLiteral("Initiating serial connection...") << QStringLiteral("Checking Sensor Type.");
        const ExchangeResult st = commandExchange(QStringLiteral("ST"));
        if (st.errorFlag || st.response != kInstrumentModel) {
            // commandExchange has already logged a failed exchange; only a wrong type reply needs
            // its own record.
            if (!st.errorFlag)
                ErrorLog::error(QStringLiteral("\"ST\" replied \"%1\": %2").arg(st.response, kUnsupported));
            report(kUnsupported, true);
            exitFlag.store(true);
            log_ << kUnsupported;
        } else {
            log_ << st.response;
            sensorType = st.response;
        }
    }

    // The way out for each return of run(): finished is emitted in any case, nextMeasurementUpdate
    // only while exitFlag is clear. Early returns skip appendLines and so leave no log file.
    auto end = [this] {
        emit finished();
        if (!exitFlag.load())
            emit nextMeasurementUpdate();
    };
    if (exitFlag.load())
        return end();

    // The runtime is measured in UTC, so a daylight-saving change during the run cannot distort
    // it; local time serves the names and the log.
    const QDateTime started = clock.utcNow();
    const QString spectrumPath =
        dir_.path(datafiles::kSpectrumFolder + fileTimeStamp(clock.localNow()) + QStringLiteral(".raw.txt"));
    const QString logPath =
        dir_.path(datafiles::kLogFolder + fileTimeStamp(clock.localNow()) + QStringLiteral(".log.txt"));
    {
        // LogFile() can name the path from here on, although the file is written only at the end
        // of a run that succeeds.
        QMutexLocker lock(&mutex);
        logFile_ = logPath;
    }

    std::vector<double> factors;
    if (!textTransfer()) {
        announce(progress.next());
        const ExchangeResult calb = commandExchange(QStringLiteral("CALB"));
        if (exitFlag.load())
            return end();
        // Needed before "RB,0": their number is the pixel count expected there, and irradiance()
        // computes with them.
        factors = calb.factors;
    }

    announce(progress.next());
    log_ << QStringLiteral("Begin Automatic Exposure Measurement.");
    report(QStringLiteral("Beginning measurement."));
    const ExchangeResult am = commandExchange(QStringLiteral("AM,0"));
    if (exitFlag.load())
        return end();

    log_ << QStringLiteral("Exposure Time = ") + am.response << QStringLiteral("Read Measurement Data.");
    report(QStringLiteral("Reading measurement data."));
    const ExchangeResult data =
        textTransfer() ? commandExchange(QStringLiteral("DT,0"))
                       : commandExchange(QStringLiteral("RB,0"), ExpectedPixels{qsizetype(factors.size())});
    if (exitFlag.load())
        return end();

    // Noted before the write, but a false entry cannot reach the log file: if writeRawFiles
    // throws, run() is left before appendLines.
    log_ << QStringLiteral("Written to file: ") + spectrumPath;
    RawSpectrumFile file;
    file.exposure = am.response;
    file.sensorType = sensorType;
    if (textTransfer())
        file.irradiance = data.response.split(QLatin1Char(','));
    else
        file.irradiance = texts(irradiance(data.counts, exposureSeconds(am.response), factors));
    file.station = StationValues::fromSettings();
    writeRawFiles(dir_, spectrumPath, file, *services.clock);
    QVector<int> peaks;
    // max_element of an empty range gives its end, which must not be read; without counts the peak
    // list stays empty.
    if (!data.counts.empty())
        peaks << *std::max_element(data.counts.begin(), data.counts.end());
    emit filesWritten(spectrumPath, peaks);

    // Whole seconds, cut off rather than rounded: 12900 ms gives 12.
    const qint64 elapsed = started.msecsTo(clock.utcNow()) / 1000;
    log_ << QStringLiteral("runtime: %1s").arg(elapsed);
    announce(MeasurementProgress::done());
    emit updateLatestGraph();
    appendLines(logPath, log_);
    end();
}

} // namespace fc::commands_instrument
