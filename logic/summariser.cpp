#include "logic/summariser.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "logic/extraterrestrial.h"
#include "logic/measurementsummary.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

namespace fc {

Summariser::Summariser(ProgramDir dir, QObject* parent) : QObject(parent), dir_(std::move(dir)) {
    qRegisterMetaType<summary::Row>();
}

const quality::Spectrum& Summariser::extraterrestrial() {
    if (!extraterrestrial_) {
        try {
            extraterrestrial_ = quality::loadExtraterrestrial(dir_);
        } catch (const std::exception& e) {
            // Without it the limits cannot be scaled: the other checks still run, and the line says
            // which checks a "good" then leaves out.
            ErrorLog::error(errorText(e) + QStringLiteral("; the limit checks and the direct-beam check are "
                                                          "skipped while the program runs without it"));
            extraterrestrial_ = quality::Spectrum{};
        }
    }
    return *extraterrestrial_;
}

summary::Row Summariser::measurementWritten(const QString& spectrumPath, const std::vector<int>& peakCounts) {
    summary::Row row = summary::summarizeFile(spectrumPath, extraterrestrial(), peakCounts);
    try {
        const QDate day = row.timeUtc.toUTC().date();
        const QString dayFile = summary::dayFilePath(dir_, day);
        QString problem;
        std::optional<QVector<summary::Row>> rows = summary::readDayFile(dayFile, &problem);
        // Whether the day's other files are all in it is asked once per day and run: afterwards only
        // this object writes the file. (The question lists the whole measurement folder.)
        if (!rows || !checkedDays_.contains(day)) {
            QStringList others = summary::candidatesForDay(QFileInfo(spectrumPath).absolutePath(), day);
            others.removeAll(QFileInfo(spectrumPath).absoluteFilePath());
            if (!rows || summary::needsRebuild(dayFile, others)) {
                if (QFileInfo::exists(dayFile) && !rows)
                    ErrorLog::warning(
                        QStringLiteral("%1 is damaged (%2): rebuilt from the day's measurement files")
                            .arg(dayFile, problem));
                rows = summary::summarizeDay(day, others, extraterrestrial(),
                                             rows.value_or(QVector<summary::Row>{}));
            }
            checkedDays_.insert(day);
        }
        summary::writeDayFile(dayFile, summary::withRow(*rows, row));
    } catch (const std::exception& e) {
        // The summary is derived data: a failure here is logged and the run goes on.
        ErrorLog::error(errorText(e));
    }
    if (row.result == quality::Result::Bad) {
        QStringList reasons;
        for (const quality::Flag& f : row.flags)
            reasons << f.name + QStringLiteral(" (") + f.reason + QLatin1Char(')');
        ErrorLog::warning(
            QStringLiteral("Measurement %1 is bad: %2").arg(row.file, reasons.join(QStringLiteral("; "))));
    }
    latest_ = row;
    emit summarised(row);
    return row;
}

Summariser::Counts Summariser::summarizeFolder(const QString& folder,
                                               const std::function<void(const QDate&, int)>& progress) {
    Counts counts;
    QDirIterator it(folder, {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QString path = it.next();
        if (summary::isMeasurementFile(QFileInfo(path).fileName()))
            files << path;
    }
    files.sort();
    // Each file's day from its header: the stamp in its name is local time.
    QMap<QDate, QVector<summary::Row>> rows;
    for (const QString& path : std::as_const(files)) {
        const summary::Row r = summary::summarizeFile(path, extraterrestrial());
        rows[r.timeUtc.toUTC().date()].append(r);
    }
    for (auto day = rows.begin(); day != rows.end(); ++day) {
        const QString dayFile = summary::dayFilePath(dir_, day.key());
        // What only a live measurement knew (peak counts, exposure flags) stays.
        const QVector<summary::Row> known = summary::readDayFile(dayFile).value_or(QVector<summary::Row>{});
        QVector<summary::Row> merged;
        for (const summary::Row& r : day.value())
            merged.append(summary::keepLiveCells(r, known));
        // Rows of other folders' files already in the day file stay.
        QVector<summary::Row> all = known;
        for (const summary::Row& r : std::as_const(merged))
            all = summary::withRow(all, r);
        try {
            summary::writeDayFile(dayFile, all);
        } catch (const std::exception& e) {
            ErrorLog::error(errorText(e));
        }
        for (const summary::Row& r : std::as_const(merged)) {
            ++counts.files;
            switch (r.result) {
            case quality::Result::Good:
                ++counts.good;
                break;
            case quality::Result::Suspect:
                ++counts.suspect;
                break;
            case quality::Result::Bad:
                ++counts.bad;
                break;
            }
        }
        ++counts.days;
        if (progress)
            progress(day.key(), int(merged.size()));
    }
    return counts;
}

} // namespace fc
