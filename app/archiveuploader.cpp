/*
 * Copies the station's files to a remote by running rclone on one batch at a time. Timers, written
 * measurements and the operator's request all lead to trigger(), which rescans the files and
 * starts a run when upload is on and no run, pause or hold stands in the way. startNext() builds
 * the batch and launches rclone; runFinished() records the files as confirmed or passes the reason
 * to failRun(), whose retry timer leads back to trigger(). The confirmed record and the list of
 * files in flight are also kept on disk, so a restart knows what may be half sent.
 */
#include "app/archiveuploader.h"

#include "base/errorlog.h"
#include "base/runstate.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace fc {

namespace {
// rclone ends with the program: a program killed mid-upload leaves no rclone behind to race the
// next start's run over the same files.
class ChildProcess : public QProcess {
public:
    using QProcess::QProcess;

protected:
#if defined(Q_OS_LINUX) && QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Runs in the child between fork and exec. The death signal set here survives the exec, so the
    // kernel kills rclone when the thread that started it ends. Qt 6 no longer has this virtual
    // function.
    void setupChildProcess() override {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
#endif
};

QSet<QString> readInterrupted(const ProgramDir& dir) {
    QSet<QString> paths;
    if (!QFileInfo::exists(dir.path(kUploadingFile)))
        return paths;
    try {
        // startNext() ends each path with a newline, so "a\nb\n" splits into three pieces; the
        // empty last one must not become a path.
        for (const QByteArray& line : readProgramFile(dir, kUploadingFile).split('\n'))
            if (!line.isEmpty())
                paths.insert(QString::fromUtf8(line));
    } catch (const std::exception& e) {
        ErrorLog::warning(QString::fromUtf8(e.what()));
    }
    return paths;
}
} // namespace

ArchiveUploader::ArchiveUploader(ProgramDir dir, const Clock& clock, UploaderOptions options, QObject* parent)
    : QObject(parent), dir_(std::move(dir)), clock_(clock), options_(std::move(options)) {
    try {
        record_ = readConfirmedRecord(dir_);
    } catch (const std::exception& e) {
        ErrorLog::warning(QString::fromUtf8(e.what()));
    }
    interrupted_ = readInterrupted(dir_);
    // A single-shot timer is already inactive when it reports its timeout, so the trigger() called
    // by the retry or hold timer finds that pause over.
    retryTimer_.setSingleShot(true);
    killTimer_.setSingleShot(true);
    holdTimer_.setSingleShot(true);
    connect(&holdTimer_, &QTimer::timeout, this, &ArchiveUploader::trigger);
    connect(&intervalTimer_, &QTimer::timeout, this, &ArchiveUploader::trigger);
    connect(&retryTimer_, &QTimer::timeout, this, &ArchiveUploader::trigger);
    connect(&killTimer_, &QTimer::timeout, this, [this] {
        if (process_) {
            // The kill comes back as an ordinary finished signal; this flag lets runFinished()
            // name the time-out as the reason.
            timedOut_ = true;
            process_->kill();
        }
    });
}

ArchiveUploader::~ArchiveUploader() {
    stopRun();
}

void ArchiveUploader::stopRun() {
    if (!process_)
        return;
    QProcess* p = process_;
    // Disconnected before the kill, so a run stopped on purpose does not reach runFinished() and
    // count as a failure. Deleting the process then clears process_, a QPointer, which lets the
    // next run start.
    p->disconnect(this);
    p->kill();
    p->waitForFinished(5000);
    delete p;
    killTimer_.stop();
}

void ArchiveUploader::configure(const NetworkSettings& settings, const QString& stationName) {
    // Compared before settings_ and station_ are overwritten. With the target unchanged and upload
    // still on, a run under way and a retry pause both carry on.
    const bool targetChanged = settings.uploadRemote != settings_.uploadRemote || stationName != station_;
    settings_ = settings;
    station_ = stationName;
    state_.enabled = settings.uploadEnabled;
    if (!settings.uploadEnabled || targetChanged) {
        // A run to the old remote ends here; its files stay unconfirmed.
        stopRun();
        retryTimer_.stop();
        failures_ = 0;
        state_.lastError.clear();
    }
    if (!settings.uploadEnabled) {
        intervalTimer_.stop();
        refreshPending();
        Q_EMIT stateChanged();
        return;
    }
    intervalTimer_.start(std::chrono::minutes(settings.uploadIntervalMin));
    trigger();
}

void ArchiveUploader::filesWritten() {
    trigger();
}

// A run already under way is not stopped, and releasing the hold starts none: the next trigger()
// does. Holding again while held starts the full time anew.
void ArchiveUploader::setHeld(bool held) {
    if (held)
        holdTimer_.start(kLongestHold);
    else
        holdTimer_.stop();
}

void ArchiveUploader::uploadNow() {
    // failures_ is kept, so another failure continues the count from which the pause is worked
    // out.
    retryTimer_.stop();
    trigger();
}

qint64 ArchiveUploader::pendingBytes() const {
    qint64 bytes = 0;
    for (const LocalFile& f : pending_)
        bytes += f.size;
    return bytes;
}

QDateTime ArchiveUploader::oldestPending() const {
    // Reads the front entry alone, so the answer depends on pending_ being ordered oldest first.
    return pending_.isEmpty() ? QDateTime()
                              : QDateTime::fromMSecsSinceEpoch(pending_.front().modifiedMs, Qt::UTC);
}

void ArchiveUploader::refreshPending() {
    pending_ = pendingFiles(scanUploadFiles(dir_, options_.leftOut), record_);
    state_.pendingFiles = int(pending_.size());
}

void ArchiveUploader::trigger() {
    refreshPending();
    if (state_.enabled && !process_ && !retryTimer_.isActive() && !holdTimer_.isActive())
        startNext();
    Q_EMIT stateChanged();
}

// Nothing pending or no rclone on PATH ends this quietly, without a retry pause; the other
// obstacles go through failRun().
void ArchiveUploader::startNext() {
    if (pending_.isEmpty())
        return;
    const QString rclone = QStandardPaths::findExecutable(options_.rcloneName);
    state_.rcloneMissing = rclone.isEmpty();
    if (state_.rcloneMissing)
        return; // the next trigger looks again: installing rclone needs no restart
    // network.txt and the settings page check these too; a value that slipped past them never
    // reaches rclone's command line.
    if (uploadRemoteInvalid(settings_.uploadRemote) || settings_.uploadRemote.isEmpty() ||
        stationNameInvalid(station_) || station_.isEmpty()) {
        failRun(QStringLiteral("the remote or the station name is not valid"));
        return;
    }
    if (!listDir_.isValid()) {
        failRun(QStringLiteral("no temporary folder for the file list"));
        return;
    }
    batch_ = nextBatch(pending_, options_.maxBatchFiles);
    const bool resend = std::all_of(batch_.cbegin(), batch_.cend(), [this](const LocalFile& f) {
        return interrupted_.contains(f.relativePath);
    });
    const QString listFile = listDir_.filePath(QStringLiteral("files.txt"));
    // The file on disk is replaced as a whole, so paths still open from earlier cut runs are
    // written along with the batch: with a interrupted and b in the batch, it lists both.
    QSet<QString> unsure = interrupted_;
    for (const LocalFile& f : batch_)
        unsure.insert(f.relativePath);
    QByteArray inFlight;
    for (const QString& path : unsure)
        inFlight += path.toUtf8() + '\n';
    try {
        writeProgramFileAtomically(ProgramDir(listDir_.path()), QStringLiteral("files.txt"),
                                   filesFromBytes(batch_));
        // Before rclone may touch the remote: a kill from here on leaves the record of what was in flight.
        writeProgramFileAtomically(dir_, kUploadingFile, inFlight);
    } catch (const std::exception& e) {
        failRun(QString::fromUtf8(e.what()));
        return;
    }
    // A file sent again after a cut run is copied over: the remote may hold the cut-off copy, which
    // --immutable would refuse to replace for ever.
    QStringList args =
        rcloneCopyArguments(listFile, dir_.root(), remoteTarget(settings_.uploadRemote, station_),
                            resend ? UploadKind::Rewritten : batch_.front().kind);
    // The extra arguments go in before "--" in their own order: with "--" at 5, two of them land
    // at 5 and 6 and "--" moves to 7.
    const int pathsAt = int(args.indexOf(QStringLiteral("--")));
    for (int i = 0; i < options_.extraArguments.size(); ++i)
        args.insert(pathsAt + i, options_.extraArguments[i]);

    auto* p = new ChildProcess(this);
    // Set before start(), since the error handler below ignores a process that is not the current
    // one.
    process_ = p;
    timedOut_ = false;
    // Standard error stays connected: runFinished() reads the reason for a failure from it.
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardInputFile(QProcess::nullDevice());
    connect(p, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &ArchiveUploader::runFinished);
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError error) {
        // A failed start is the one error that no finished signal follows; the others are left to
        // runFinished().
        if (error != QProcess::FailedToStart || process_ != p)
            return;
        process_ = nullptr;
        p->deleteLater();
        killTimer_.stop();
        failRun(QStringLiteral("rclone could not be started: ") + p->errorString());
    });
    // The flag and the timer are set before start(), which may report a failed start before it
    // returns; set afterwards, they would undo the handler's reset.
    state_.running = true;
    killTimer_.start(options_.runTimeout);
    p->start(rclone, args);
}

void ArchiveUploader::runFinished(int exitCode, QProcess::ExitStatus status) {
    QProcess* p = process_;
    if (!p)
        return;
    process_ = nullptr;
    p->deleteLater();
    killTimer_.stop();
    state_.running = false;
    const QByteArray said = p->readAllStandardError();
    if (status != QProcess::NormalExit || exitCode != 0) {
        QString reason = lastErrorLine(said);
        if (timedOut_)
            reason = QStringLiteral("rclone was stopped after %1 min")
                         .arg(std::chrono::duration_cast<std::chrono::minutes>(options_.runTimeout).count());
        else if (reason.isEmpty())
            reason = QStringLiteral("rclone ended with code %1").arg(exitCode);
        // Which files got through is not known, so the whole batch counts as interrupted.
        for (const LocalFile& f : batch_)
            interrupted_.insert(f.relativePath);
        failRun(reason);
        return;
    }
    for (const LocalFile& f : batch_) {
        // rclone passes over a listed file that is gone; it was not sent, and is not recorded.
        if (!QFileInfo::exists(dir_.path(f.relativePath))) {
            if (!reportedGone_.contains(f.relativePath)) {
                reportedGone_.insert(f.relativePath);
                ErrorLog::warning(f.relativePath + QStringLiteral(" vanished before it was uploaded"));
            }
            continue;
        }
        // Size and time are those of the scan before the run. Read again here, they would confirm
        // a change that rclone may not have sent.
        record_.insert(f.relativePath, {f.size, f.modifiedMs});
        interrupted_.remove(f.relativePath);
    }
    try {
        // The record is written before the in-flight list goes: if the write throws, the list
        // stays. It also stays while files of other cut runs are open.
        writeConfirmedRecord(dir_, record_);
        if (interrupted_.isEmpty())
            QFile::remove(dir_.path(kUploadingFile));
    } catch (const std::exception& e) {
        // The remote has the files; unrecorded, they are sent again later, which the remote skips.
        ErrorLog::warning(QString::fromUtf8(e.what()));
    }
    if (failures_ > 0)
        ErrorLog::info(QStringLiteral("Upload works again after %1 failed runs").arg(failures_));
    failures_ = 0;
    state_.lastError.clear();
    state_.lastSuccess = clock_.utcNow();
    Q_EMIT runSucceeded(state_.lastSuccess);
    refreshPending();
    // The next batch starts from the event loop, after this handler has returned, and passes the
    // checks in trigger() again.
    if (!pending_.isEmpty())
        QTimer::singleShot(0, this, &ArchiveUploader::trigger);
    Q_EMIT stateChanged();
}

void ArchiveUploader::failRun(const QString& reason) {
    state_.running = false;
    // Of a row of failures the first alone is logged; runFinished() logs the recovery with their
    // number.
    if (failures_ == 0)
        ErrorLog::warning(QStringLiteral("Upload failed: ") + reason);
    ++failures_;
    state_.lastError = reason;
    retryTimer_.start(options_.retryDelay(failures_));
    Q_EMIT runFailed(reason);
    Q_EMIT stateChanged();
}

} // namespace fc
