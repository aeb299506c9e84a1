/*
 * Turns the run state and the preview rows into bytes and back, and moves those bytes to and from
 * a program directory. The byte functions know nothing of files; the file-level readers and
 * writers pair them with readProgramFile and writeProgramFileAtomically. A malformed run state
 * raises an error, while the preview parser drops unreadable lines and carries on. A third file,
 * the band-away mark, carries its meaning by existing at all.
 */
#include "base/runstate.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/numberform.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

namespace fc {

namespace {
// Listed in the file's line order: runStateBytes pairs each key with the value at the same index,
// while parseRunState goes by position and ignores the key. Reordering one side alone would
// silently swap values.
const char* const kRunStateKeys[] = {
    "measurementInProgress", "startTime", "endTime", "intervalTime", "useRSB", "sunset", "datetime"};

// The readers compare with exactly "True", case included, so "true" or "1" would read back as
// false.
QString flagText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Lines without their ends; a final line end does not start another line. Only a CR in front of an LF
// is part of a line end: a last line without LF keeps its CR, which belongs to its value.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    // The text a CR LF b CR LF splits into "a\r", "b\r" and "", and the empty tail is dropped
    // below.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Without a final LF the last line is left out of the CR trimming; for empty input this is -1
    // and the loop does not run.
    const qsizetype ended = bytes.endsWith('\n') ? lines.size() : lines.size() - 1;
    for (qsizetype i = 0; i < ended; ++i) {
        if (lines[i].endsWith('\r'))
            lines[i].chop(1);
    }
    return lines;
}

// The value is everything after the first tab, so later tabs stay in it and it may be empty. The
// key is not checked.
QString valueOf(const QByteArray& line, int lineNumber) {
    const int tab = line.indexOf('\t');
    if (tab < 0)
        throw IndexError(QStringLiteral("line %1 of the run state has no tab: '%2'")
                             .arg(lineNumber)
                             .arg(QString::fromLatin1(line)));
    return QString::fromLatin1(line.constData() + tab + 1, line.size() - tab - 1);
}
} // namespace

QByteArray runStateBytes(const RunState& state) {
    const QString values[] = {flagText(state.measurementInProgress),
                              state.startTime,
                              state.endTime,
                              state.intervalTime,
                              flagText(state.useRSB),
                              flagText(state.sunset),
                              state.datetime};
    QByteArray bytes;
    for (int i = 0; i < 7; ++i) {
        bytes += kRunStateKeys[i];
        bytes += '\t';
        bytes += values[i].toLatin1();
        if (i < 6)
            bytes += "\r\n";
    }
    return bytes;
}

RunState parseRunState(const QByteArray& bytes) {
    const QList<QByteArray> lines = splitLines(bytes);
    // Lines past the seventh are ignored. With an empty datetime the last line still holds its key
    // and a tab, so it counts.
    if (lines.size() < 7)
        throw IndexError(QStringLiteral("the run state has %1 lines, 7 are needed").arg(lines.size()));
    RunState state;
    state.measurementInProgress = valueOf(lines[0], 1) == QLatin1String("True");
    state.startTime = valueOf(lines[1], 2);
    state.endTime = valueOf(lines[2], 3);
    state.intervalTime = valueOf(lines[3], 4);
    state.useRSB = valueOf(lines[4], 5) == QLatin1String("True");
    state.sunset = valueOf(lines[5], 6) == QLatin1String("True");
    state.datetime = valueOf(lines[6], 7);
    return state;
}

// Looks at the first line alone, so a file cut short after it still gives an answer where
// parseRunState would throw; a missing tab gives false.
bool parseRestartFlag(const QByteArray& bytes) {
    const QList<QByteArray> lines = splitLines(bytes);
    if (lines.isEmpty())
        return false;
    const int tab = lines.first().indexOf('\t');
    return tab >= 0 && lines.first().mid(tab + 1) == "True";
}

// toUTC() converts first: 14:30 at UTC+2 is written as 12:30. The C locale keeps the text
// independent of the user's settings.
QString runStateTimeText(const QDateTime& utc) {
    return QLocale::c().toString(utc.toUTC(), QStringLiteral("MM/dd/yyyy HH:mm"));
}

QByteArray previewBytes(const PreviewRows& rows) {
    QByteArray bytes;
    if (rows.size() < 2)
        return bytes;
    for (int r = 0; r < 2; ++r) {
        QStringList numbers;
        numbers.reserve(rows[r].size());
        for (double v : rows[r])
            numbers << formatNumber(v);
        bytes += numbers.join(QStringLiteral(", ")).toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

PreviewRows parsePreview(const QByteArray& bytes, QList<int>* skippedLines) {
    PreviewRows rows;
    const QList<QByteArray> lines = splitLines(bytes);
    for (int i = 0; i < lines.size(); ++i) {
        QList<double> row;
        bool good = true;
        for (const QByteArray& piece : lines[i].split(',')) {
            const auto v = readFinite(QString::fromLatin1(piece.constData(), piece.size()));
            if (!v) {
                good = false;
                break;
            }
            row << *v;
        }
        if (good)
            rows << row;
        else if (skippedLines)
            skippedLines->append(i + 1);
    }
    return rows;
}

QByteArray readProgramFile(const ProgramDir& dir, const QString& relative) {
    QFile file(dir.path(relative));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Could not read '%1': %2").arg(file.fileName(), file.errorString()));
    return file.readAll();
}

// commit() does the rename. If an earlier step fails, the || chain stops before it and QSaveFile
// discards its temporary as the exception unwinds, so the old file stays as it was.
void writeProgramFileAtomically(const ProgramDir& dir, const QString& relative, const QByteArray& bytes) {
    QSaveFile file(dir.path(relative));
    // Unbuffered, so that a write the disk cuts short is seen here: a buffered save file reports the
    // whole buffer written and commits what reached the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw FileError(QStringLiteral("Could not write '%1': %2").arg(file.fileName(), file.errorString()));
}

RunState readRunState(const ProgramDir& dir) {
    return parseRunState(readProgramFile(dir, QString::fromLatin1(kRunStateFile)));
}

bool readRestartFlag(const ProgramDir& dir) {
    return parseRestartFlag(readProgramFile(dir, QString::fromLatin1(kRunStateFile)));
}

void writeRunState(const ProgramDir& dir, const RunState& state) {
    writeProgramFileAtomically(dir, QString::fromLatin1(kRunStateFile), runStateBytes(state));
}

// Only the existence of the mark counts; the time written in it is not read here.
bool bandAwayFromHome(const ProgramDir& dir) {
    return QFile::exists(dir.path(QString::fromLatin1(kBandAwayFile)));
}

void markBandAway(const ProgramDir& dir, const QDateTime& utc) {
    writeProgramFileAtomically(dir, QString::fromLatin1(kBandAwayFile),
                               "leftHome\t" + runStateTimeText(utc).toLatin1() + "\r\n");
}

void clearBandAway(const ProgramDir& dir) {
    QFile::remove(dir.path(QString::fromLatin1(kBandAwayFile)));
}

PreviewRows readPreview(const ProgramDir& dir) {
    QList<int> skipped;
    PreviewRows rows = parsePreview(readProgramFile(dir, QString::fromLatin1(kPreviewFile)), &skipped);
    for (int line : skipped)
        ErrorLog::warning(QStringLiteral("Line %1 of %2 does not read as numbers and was left out.")
                              .arg(line)
                              .arg(QString::fromLatin1(kPreviewFile)));
    return rows;
}

void writePreview(const ProgramDir& dir, const PreviewRows& rows) {
    writeProgramFileAtomically(dir, QString::fromLatin1(kPreviewFile), previewBytes(rows));
}

} // namespace fc
