// What the station sends to its group's archive and when: the files that go up, the record of those
// the remote has confirmed, the next batch (oldest first), rclone's argument list for it, the pause
// after failures and the texts the operator sees. No processes and no timers here: the uploader runs
// what this plans.
#pragma once

#include "base/directories.h"
#include "logic/monitor_rules.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace fc {

// Which files confirmed so far; kept beside the settings, written whole and crash-safely.
inline const QString kUploadedFile = folders::kSettings + QStringLiteral("/uploaded.txt");

// Measurement files and run logs are never changed once written, so the remote must never replace
// one (rclone's --immutable); a day's summary is rewritten during the day and is copied over.
enum class UploadKind { Immutable, Rewritten };

struct LocalFile {
    QString relativePath; // below the program directory, "/" separated
    qint64 size = 0;
    qint64 modifiedMs = 0; // milliseconds since the epoch
    UploadKind kind = UploadKind::Immutable;
    bool operator==(const LocalFile&) const = default;
};

// What the remote holds of a file, as far as the station knows: the size and time it had when sent.
struct Confirmed {
    qint64 size = 0;
    qint64 modifiedMs = 0;
    bool operator==(const Confirmed&) const = default;
};
using ConfirmedRecord = QHash<QString, Confirmed>;

// One line per file: size, tab, modification time in ms, tab, the relative path; CR LF.
QByteArray confirmedRecordBytes(const ConfirmedRecord& record);
// Lines that do not read are skipped: their files are sent again, which the remote takes as a no-op.
ConfirmedRecord parseConfirmedRecord(const QByteArray& bytes);
ConfirmedRecord readConfirmedRecord(const ProgramDir& dir); // empty when there is none yet
void writeConfirmedRecord(const ProgramDir& dir, const ConfirmedRecord& record); // throws FileError

// The files that go up: every measurement file, every run log, every daily summary, but those named
// in `leftOut` (the latest copies, replaced by each measurement, hold the bytes of a time-stamped
// file). A name holding a line break cannot be listed for rclone and is left out.
QList<LocalFile> scanUploadFiles(const ProgramDir& dir, const QStringList& leftOut);

// Not confirmed yet, or (for a rewritten file) changed since; oldest first (time, then path).
QList<LocalFile> pendingFiles(const QList<LocalFile>& local, const ConfirmedRecord& record);

// The next rclone run: the oldest pending file and those after it of the same kind, at most `maxFiles`.
QList<LocalFile> nextBatch(const QList<LocalFile>& pending, int maxFiles);

// "<remote>/<station>", the remote's own form kept ("archive:" + "st1" is "archive:st1").
QString remoteTarget(const QString& remote, const QString& station);

// rclone copy of the files listed (one relative path a line) from the program directory to the
// target. An argument list, never a shell line; options first, then "--", so that no path or remote
// can be read as an option.
QStringList rcloneCopyArguments(const QString& listFile, const QString& sourceRoot, const QString& target,
                                UploadKind kind);
// The list file's bytes for --files-from-raw: paths exactly as they are, LF.
QByteArray filesFromBytes(const QList<LocalFile>& batch);

// After `failures` failed runs in a row: 1, 2, 4, 8, 16, then 30 minutes.
std::chrono::minutes retryDelay(int failures);

// The last line rclone wrote that says what went wrong, without its date and level prefix.
QString lastErrorLine(const QByteArray& standardError);

// What the dashboard's "Archive" row and the settings page show.
struct ArchiveState {
    bool enabled = false;
    bool rcloneMissing = false;
    bool running = false;
    int pendingFiles = 0;
    QString lastError;     // of the latest run; empty after a success
    QDateTime lastSuccess; // UTC; invalid before the first
};
struct ArchiveStatus {
    StatusIcon icon = StatusIcon::None;
    QString text;
    bool operator==(const ArchiveStatus&) const = default;
};
inline const QString kRcloneMissing = QStringLiteral("rclone is not installed: sudo apt install rclone");
ArchiveStatus archiveStatus(const ArchiveState& state, const QDateTime& nowUtc);

} // namespace fc
