// Keeps the daily summaries: after each measurement's files are written it checks and summarises the
// measurement, writes its UTC day's "Data/Summary/YYYYMMDD.csv" (rebuilt from the day's measurement
// files first when that file is missing, damaged or older than them) and tells who listens. A bad
// measurement gets one WARNING line in the error log; nothing here ever stops a run or shows a popup.
#pragma once

#include "base/directories.h"
#include "logic/daysummary.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace fc {

class Summariser : public QObject {
    Q_OBJECT
public:
    explicit Summariser(ProgramDir dir, QObject* parent = nullptr);

    // A time-stamped spectrum file was written. `peakCounts`: the largest raw count of each spectrum
    // taken (empty in the text-transfer build, which reads no counts). Returns the row it wrote.
    summary::Row measurementWritten(const QString& spectrumPath, const std::vector<int>& peakCounts = {});

    // Every time-stamped measurement file under `folder` (and its sub-folders), summarised into the
    // program directory's day files, each day written once. `progress` is told each day as it is done.
    struct Counts {
        int files = 0, days = 0, good = 0, suspect = 0, bad = 0;
    };
    Counts summarizeFolder(const QString& folder,
                           const std::function<void(const QDate& day, int rows)>& progress = {});

    // The latest row emitted, for a display built after it.
    const std::optional<summary::Row>& latest() const { return latest_; }

signals:
    // One measurement summarised and its day file written: its time (UTC, from the file's header), the
    // file's name, its result (good / suspect / bad) and its flags, each with a one-line reason.
    // Emitted on the thread that called measurementWritten (the GUI thread).
    void summarised(const fc::summary::Row& row);

private:
    const quality::Spectrum& extraterrestrial();

    ProgramDir dir_;
    std::optional<quality::Spectrum> extraterrestrial_;
    std::optional<summary::Row> latest_;
    QSet<QDate> checkedDays_; // days whose files were compared with their day file in this run
};

} // namespace fc

Q_DECLARE_METATYPE(fc::summary::Row)
