/*
 * Works out which files rclone should copy next and with what arguments, and words the outcome for
 * the operator. scanUploadFiles() lists the local files, pendingFiles() drops those the confirmed
 * record covers and sorts the rest, and nextBatch() cuts off a run's worth, which filesFromBytes()
 * and rcloneCopyArguments() put into rclone's form. The record passes between memory and disk as
 * tab-separated lines. State comes in through the arguments, so the caller keeps the failure
 * count, the last error and the record between runs.
 */
#include "logic/uploadplan.h"

#include "base/runstate.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace fc {

namespace {
// rclone's own time-outs, so that a line that hangs fails the run long before the uploader's kill.
const QStringList kRcloneCommon{
    QStringLiteral("--contimeout=15s"), QStringLiteral("--timeout=60s"), QStringLiteral("--retries=1"),
    QStringLiteral("--low-level-retries=3"),
    // A prompt would wait for an operator who is not there.
    QStringLiteral("--ask-password=false"),
    // The batch goes up oldest first, one file at a time, so a cut line leaves the oldest there.
    QStringLiteral("--order-by=modtime,ascending"), QStringLiteral("--transfers=1"),
    QStringLiteral("--stats=0"), QStringLiteral("--log-level=ERROR")};

constexpr int kLongestRetryMinutes = 30;
} // namespace

QByteArray confirmedRecordBytes(const ConfirmedRecord& record) {
    QStringList paths = record.keys();
    // A QHash has no fixed order; sorting makes the same record give the same bytes.
    paths.sort();
    QByteArray bytes;
    for (const QString& path : paths) {
        const Confirmed& c = record.value(path);
        bytes += QByteArray::number(c.size) + '\t' + QByteArray::number(c.modifiedMs) + '\t' + path.toUtf8() +
                 "\r\n";
    }
    return bytes;
}

ConfirmedRecord parseConfirmedRecord(const QByteArray& bytes) {
    ConfirmedRecord record;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> fields = line.split('\t');
        // The empty piece behind the last line end has a single field and drops out here too.
        if (fields.size() < 3)
            continue;
        bool sizeOk = false, timeOk = false;
        const qint64 size = fields[0].toLongLong(&sizeOk);
        const qint64 time = fields[1].toLongLong(&timeOk);
        // The path is the rest of the line, tabs and all.
        const QByteArray path = line.mid(fields[0].size() + fields[1].size() + 2);
        // For "12", "1700" and a path, the cut above starts at 2 + 4 + 2 = 8, just behind the
        // second tab. A path listed twice keeps its later line.
        if (sizeOk && timeOk && size >= 0 && !path.isEmpty())
            record.insert(QString::fromUtf8(path), {size, time});
    }
    return record;
}

ConfirmedRecord readConfirmedRecord(const ProgramDir& dir) {
    // A missing file is the normal state before the first upload and must not reach the read.
    if (!QFileInfo::exists(dir.path(kUploadedFile)))
        return {};
    return parseConfirmedRecord(readProgramFile(dir, kUploadedFile));
}

void writeConfirmedRecord(const ProgramDir& dir, const ConfirmedRecord& record) {
    writeProgramFileAtomically(dir, kUploadedFile, confirmedRecordBytes(record));
}

QList<LocalFile> scanUploadFiles(const ProgramDir& dir, const QStringList& leftOut) {
    QList<LocalFile> files;
    // The closing slash keeps a sibling such as "/data/st10" from passing as part of "/data/st1",
    // and makes the cut below yield a path without a leading slash.
    const QString root = dir.root() + u'/';
    const std::pair<QString, UploadKind> folders[] = {{folders::kSpectra, UploadKind::Immutable},
                                                      {folders::kLogs, UploadKind::Immutable},
                                                      {folders::kSummary, UploadKind::Rewritten}};
    QStringList leftOutPaths;
    for (const QString& relative : leftOut)
        leftOutPaths << dir.path(relative);
    for (const auto& [folder, kind] : folders) {
        const QString path = dir.path(folder);
        if (!QFileInfo(path).isDir())
            continue;
        QDirIterator it(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString absolute = info.filePath();
            if (leftOutPaths.contains(absolute) || !absolute.startsWith(root) || absolute.contains(u'\n') ||
                absolute.contains(u'\r'))
                continue;
            files.append(
                {absolute.mid(root.size()), info.size(), info.lastModified().toMSecsSinceEpoch(), kind});
        }
    }
    return files;
}

QList<LocalFile> pendingFiles(const QList<LocalFile>& local, const ConfirmedRecord& record) {
    QList<LocalFile> pending;
    for (const LocalFile& f : local) {
        const auto it = record.constFind(f.relativePath);
        // An immutable file is settled once its path is in the record, whatever its size or time
        // now. A rewritten one is pending again on any difference, even an older time.
        if (it == record.constEnd())
            pending.append(f);
        else if (f.kind == UploadKind::Rewritten && *it != Confirmed{f.size, f.modifiedMs})
            pending.append(f);
    }
    // The path breaks ties between equal times, so the order does not depend on how the directory
    // was walked.
    std::sort(pending.begin(), pending.end(), [](const LocalFile& a, const LocalFile& b) {
        return std::tie(a.modifiedMs, a.relativePath) < std::tie(b.modifiedMs, b.relativePath);
    });
    return pending;
}

QList<LocalFile> nextBatch(const QList<LocalFile>& pending, int maxFiles) {
    QList<LocalFile> batch;
    for (const LocalFile& f : pending) {
        // Stops at the first file of another kind instead of skipping it, since --immutable
        // applies to a whole run and the age order has to hold. Immutable, immutable, rewritten,
        // immutable gives a batch of two, whatever larger maxFiles is set.
        if (batch.size() >= maxFiles || (!batch.isEmpty() && f.kind != batch.front().kind))
            break;
        batch.append(f);
    }
    return batch;
}

QString remoteTarget(const QString& remote, const QString& station) {
    // A slash is added only behind a path: "archive:data" and "st1" give "archive:data/st1", while
    // "archive:/st1" could mean a path from the remote's root.
    if (remote.endsWith(u':') || remote.endsWith(u'/'))
        return remote + station;
    return remote + u'/' + station;
}

QStringList rcloneCopyArguments(const QString& listFile, const QString& sourceRoot, const QString& target,
                                UploadKind kind) {
    QStringList args{QStringLiteral("copy"), QStringLiteral("--files-from-raw=") + listFile};
    // Left out for rewritten files, whose newer content has to replace the remote copy.
    if (kind == UploadKind::Immutable)
        args << QStringLiteral("--immutable");
    args << kRcloneCommon << QStringLiteral("--") << sourceRoot << target;
    return args;
}

// Each path ends with LF, the last one too; this relies on scanUploadFiles() having left out names
// with line breaks.
QByteArray filesFromBytes(const QList<LocalFile>& batch) {
    QByteArray bytes;
    for (const LocalFile& f : batch)
        bytes += f.relativePath.toUtf8() + '\n';
    return bytes;
}

std::chrono::minutes retryDelay(int failures) {
    if (failures <= 0)
        return std::chrono::minutes(0);
    // The bound keeps the shift small however long the failures go on: 1 failure gives 1 << 0 = 1
    // minute, 5 give 16, and from 6 on 1 << 5 = 32 is cut to 30.
    const int exponent = std::min(failures - 1, 5);
    return std::chrono::minutes(std::min(1 << exponent, kLongestRetryMinutes));
}

QString lastErrorLine(const QByteArray& standardError) {
    // rclone's lines: "2026/12/16 02:30:00 ERROR : a/x.txt: message", and last "... Failed to copy: why".
    static const QRegularExpression date(
        QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d(\\.\\d+)? "));
    static const QRegularExpression level(QStringLiteral("^(ERROR|CRITICAL|NOTICE|INFO|DEBUG)\\s*:\\s*"));
    const QStringList lines = QString::fromUtf8(standardError).split(u'\n');
    // Read from the end, so the latest message wins. The date goes first because the level pattern
    // is anchored to the line's start.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = it->trimmed();
        line.remove(date);
        const auto m = level.match(line);
        if (m.hasMatch()) {
            const QString name = m.captured(1);
            // Lower levels are passed over, while a line without any level is taken as it stands,
            // so plain text on standard error still reaches the operator.
            if (name != QLatin1String("ERROR") && name != QLatin1String("CRITICAL"))
                continue;
            line = line.mid(m.capturedLength());
        }
        if (!line.isEmpty())
            return line;
    }
    return {};
}

// The order of the tests is the order of importance: a failure hides the count of waiting files,
// and the age of the last success shows only when nothing waits.
ArchiveStatus archiveStatus(const ArchiveState& s, const QDateTime& nowUtc) {
    if (!s.enabled)
        return {StatusIcon::None, QStringLiteral("Upload off")};
    if (s.rcloneMissing)
        return {StatusIcon::CommError, kRcloneMissing};
    if (!s.lastError.isEmpty())
        return {StatusIcon::CommError, QStringLiteral("Upload failed: ") + s.lastError};
    if (s.pendingFiles > 0)
        return {StatusIcon::NotConnected, s.pendingFiles == 1
                                              ? QStringLiteral("1 file waiting")
                                              : QStringLiteral("%1 files waiting").arg(s.pendingFiles)};
    if (!s.lastSuccess.isValid())
        return {StatusIcon::Connected, QStringLiteral("Nothing to upload yet")};
    // A clock set back would give a negative age, which is held at 0 and reads "just now".
    // Divisions round down: 119 minutes read "1 h ago", and 48 hours are the first to read as
    // days, "2 days ago".
    const qint64 minutes = std::max<qint64>(0, s.lastSuccess.secsTo(nowUtc) / 60);
    QString age;
    if (minutes < 1)
        age = QStringLiteral("just now");
    else if (minutes < 60)
        age = QStringLiteral("%1 min ago").arg(minutes);
    else if (minutes < 48 * 60)
        age = QStringLiteral("%1 h ago").arg(minutes / 60);
    else
        age = QStringLiteral("%1 days ago").arg(minutes / (24 * 60));
    return {StatusIcon::Connected, QStringLiteral("Uploaded ") + age};
}

} // namespace fc
