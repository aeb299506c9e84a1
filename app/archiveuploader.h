// Sends the station's files to the group's archive with rclone: one rclone process at a time, started
// after each measurement's files are written, every upload interval and at start; killed after a
// time-out and retried after a growing pause while the remote fails. A file counts as uploaded only
// once rclone has exited 0 for it. Nothing here waits: rclone's end arrives as a signal, so neither a
// measurement nor the window ever waits for the line.
#pragma once

#include "base/clock.h"
#include "base/directories.h"
#include "logic/networksettings.h"
#include "logic/uploadplan.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>

namespace fc {

struct UploaderOptions {
    QString rcloneName = QStringLiteral("rclone"); // looked up on PATH at every run
    // A run longer than this is taken as hung: rclone's own time-outs fail a dead line in a minute.
    std::chrono::milliseconds runTimeout{std::chrono::minutes(20)};
    int maxBatchFiles = 500;
    std::function<std::chrono::milliseconds(int failures)> retryDelay = [](int failures) {
        return std::chrono::milliseconds(fc::retryDelay(failures));
    };
    QStringList extraArguments; // before the paths (tests slow a run down with --bwlimit)
    // Files below the folders that go up which are never sent (the latest copies).
    QStringList leftOut;
};

// Which files were in a run that did not end with exit 0; kept across a restart, since the remote may
// hold a cut-off copy of any of them.
inline const QString kUploadingFile = folders::kSettings + QStringLiteral("/uploading.txt");

class ArchiveUploader : public QObject {
    Q_OBJECT
public:
    ArchiveUploader(ProgramDir dir, const Clock& clock, UploaderOptions options = {},
                    QObject* parent = nullptr);
    ~ArchiveUploader() override;

    // Applies the settings and, when upload is on, starts the interval and a first run.
    void configure(const NetworkSettings& settings, const QString& stationName);
    // After a measurement's files are written: send them unless the remote is in its pause.
    void filesWritten();
    // The operator's "Upload now": the pause after failures is cut short.
    void uploadNow();
    // While a measurement writes its files no run starts: a run would send them half written, and a
    // measurement file once sent is never sent again. A hold that is never released ends by itself
    // after kLongestHold.
    void setHeld(bool held);
    static constexpr std::chrono::minutes kLongestHold{30};

    // The last success of an earlier run of the program, kept with the health counters.
    void setLastSuccess(const QDateTime& utc) { state_.lastSuccess = utc; }
    ArchiveState state() const { return state_; }
    bool running() const { return process_ != nullptr; }
    qint64 pendingBytes() const;
    QDateTime oldestPending() const; // UTC; invalid when nothing waits
    QList<LocalFile> pending() const { return pending_; }
    int failuresInARow() const { return failures_; }
    // Waiting out the pause after a failed run.
    bool pausing() const { return retryTimer_.isActive(); }

Q_SIGNALS:
    void stateChanged();
    void runSucceeded(const QDateTime& utc);
    void runFailed(const QString& reason);

private:
    void trigger();
    void refreshPending();
    void startNext();
    void runFinished(int exitCode, QProcess::ExitStatus status);
    void failRun(const QString& reason);
    void stopRun();

    ProgramDir dir_;
    const Clock& clock_;
    UploaderOptions options_;
    NetworkSettings settings_;
    QString station_;
    ArchiveState state_;
    ConfirmedRecord record_;
    QList<LocalFile> pending_;
    QList<LocalFile> batch_;
    QSet<QString> interrupted_;  // files of a cut run: sent again without --immutable
    QSet<QString> reportedGone_; // vanished files, each logged once
    QPointer<QProcess> process_;
    bool timedOut_ = false;
    int failures_ = 0;
    QTemporaryDir listDir_;
    QTimer intervalTimer_;
    QTimer retryTimer_;
    QTimer killTimer_;
    QTimer holdTimer_;
};

} // namespace fc
