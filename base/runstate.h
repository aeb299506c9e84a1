// The two files that carry state from one run of the program to the next: the run-state file
// (was a schedule active, with which dashboard inputs) and the preview data file (two rows of
// numbers). Pure reading and writing; the window decides when.
#pragma once

#include "base/directories.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace fc {

inline constexpr const char* kRunStateFile = "settings/measurementStats.txt";
inline constexpr const char* kPreviewFile = "Data/latestMeasurement.txt";
// Present while the shadow band may be away from its home position: written before a measurement
// first moves the band, removed once the closing move has succeeded. Left behind by a closing move
// that failed, or by a run that a kill or a power cut ended, it has the next band measurement home
// the band before its first spectrum.
inline constexpr const char* kBandAwayFile = "settings/rsbAwayFromHome.txt";

struct RunState {
    bool measurementInProgress = false;
    QString startTime = QStringLiteral("hh:mm");    // UTC "HH:MM" or the placeholder
    QString endTime = QStringLiteral("hh:mm");      // UTC
    QString intervalTime = QStringLiteral("hh:mm"); // as shown
    bool useRSB = false;
    bool sunset = false;
    QString datetime; // UTC time of closing, "MM/dd/yyyy HH:mm"

    bool operator==(const RunState&) const = default;
};

using PreviewRows = QList<QList<double>>;

// The seven "key<TAB>value" lines; CR LF after lines 1-6, nothing after line 7.
QByteArray runStateBytes(const RunState& state);

// Reads the seven values (CR LF or LF). Throws IndexError when fewer than seven lines are present.
RunState parseRunState(const QByteArray& bytes);

// True only when the first line's value is exactly "True"; false for an empty text.
bool parseRestartFlag(const QByteArray& bytes);

// "MM/dd/yyyy HH:mm" of a UTC instant.
QString runStateTimeText(const QDateTime& utc);

// Rows ", "-separated in the shortest round-trip number form, each ending with CR LF. Only the
// first two rows are written; with fewer than two rows the text is empty.
QByteArray previewBytes(const PreviewRows& rows);

// One row per line, numbers separated by commas, blanks around them allowed. A line that does not
// read as numbers is left out and reported in `skippedLines` (1-based line numbers).
PreviewRows parsePreview(const QByteArray& bytes, QList<int>* skippedLines = nullptr);

// File access under a program directory. Readers throw FileError when the file cannot be read;
// writers replace the file atomically (temporary file, then rename) and throw FileError.
QByteArray readProgramFile(const ProgramDir& dir, const QString& relative);
void writeProgramFileAtomically(const ProgramDir& dir, const QString& relative, const QByteArray& bytes);

RunState readRunState(const ProgramDir& dir);
bool readRestartFlag(const ProgramDir& dir);
void writeRunState(const ProgramDir& dir, const RunState& state);

// The band-away mark: "leftHome<TAB>MM/dd/yyyy HH:mm" CR LF. Writing throws FileError.
bool bandAwayFromHome(const ProgramDir& dir);
void markBandAway(const ProgramDir& dir, const QDateTime& utc);
void clearBandAway(const ProgramDir& dir);

// Lines that do not read as numbers are logged as warnings and skipped.
PreviewRows readPreview(const ProgramDir& dir);
void writePreview(const ProgramDir& dir, const PreviewRows& rows);

} // namespace fc
