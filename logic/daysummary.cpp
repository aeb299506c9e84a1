#include "logic/daysummary.h"

#include "base/failure.h"
#include "base/numberform.h"
#include "logic/curvecsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace fc::summary {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kSuffix = QStringLiteral(".csv");
constexpr QChar kFlagSeparator = QLatin1Char(';');

// The numeric columns after "kind", in column order.
using Member = std::optional<double> Row::*;
constexpr Member kNumbers[] = {&Row::solarZenithDegrees,
                               &Row::ghi,
                               &Row::dhi,
                               &Row::dni,
                               &Row::par,
                               &Row::ppfd,
                               &Row::apeGhi,
                               &Row::apeDni,
                               &Row::diffuseFraction,
                               &Row::exposureSeconds,
                               &Row::peakFraction};

// A time cell as written by kTimeFormat ("2026-12-16T00:19:17Z"). The cell is UTC and is read as
// UTC: QDateTime::fromString would read it on the local clock first, which does not know the hour a
// spring clock change skips, and asks the system's zone file at every cell.
std::optional<QDateTime> readUtcTime(const QString& text) {
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != qsizetype(sizeof(kShape) - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (kShape[i] == 'd' ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                             : c != QLatin1Char(kShape[i]))
            return std::nullopt;
    }
    const auto number = [&text](int from, int digits) {
        int v = 0;
        for (int i = from; i < from + digits; ++i)
            v = v * 10 + (text.at(i).unicode() - '0');
        return v;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString cell(const std::optional<double>& v) {
    return v ? formatNumber(*v) : QString();
}

} // namespace

QStringList Row::flagNames() const {
    QStringList names;
    for (const quality::Flag& f : flags)
        names << f.name;
    return names;
}

bool Row::sameCells(const Row& o) const {
    for (Member m : kNumbers)
        if (this->*m != o.*m)
            return false;
    return timeUtc == o.timeUtc && file == o.file && kind == o.kind && result == o.result &&
           flagNames() == o.flagNames();
}

const QStringList& columns() {
    static const QStringList c{QStringLiteral("time_utc"),       QStringLiteral("file"),
                               QStringLiteral("kind"),           QStringLiteral("solar_zenith_deg"),
                               QStringLiteral("ghi_wm2"),        QStringLiteral("dhi_wm2"),
                               QStringLiteral("dni_wm2"),        QStringLiteral("par_wm2"),
                               QStringLiteral("ppfd_umol_m2_s"), QStringLiteral("ape_ghi_ev"),
                               QStringLiteral("ape_dni_ev"),     QStringLiteral("diffuse_fraction"),
                               QStringLiteral("exposure_s"),     QStringLiteral("peak_fraction"),
                               QStringLiteral("result"),         QStringLiteral("flags")};
    return c;
}

QString dayFileName(const QDate& utcDay) {
    return utcDay.toString(kDayFormat) + kSuffix;
}

QString dayFilePath(const ProgramDir& dir, const QDate& utcDay) {
    return dir.path(folders::kSummary + QLatin1Char('/') + dayFileName(utcDay));
}

std::optional<QDate> dayOfFileName(const QString& fileName) {
    if (fileName.size() != 8 + kSuffix.size() || !fileName.endsWith(kSuffix))
        return std::nullopt;
    const QDate d = QDate::fromString(fileName.left(8), kDayFormat);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QByteArray dayCsv(QVector<Row> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.timeUtc < b.timeUtc; });
    QString out = columns().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const Row& r : std::as_const(rows)) {
        QStringList fields{r.timeUtc.toUTC().toString(kTimeFormat), graph::csvField(r.file),
                           r.kind ? quality::kindName(*r.kind) : QString()};
        for (Member m : kNumbers)
            fields << cell(r.*m);
        fields << quality::resultName(r.result) << graph::csvField(r.flagNames().join(kFlagSeparator));
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

std::optional<QVector<Row>> parseDayCsv(const QByteArray& bytes, QString* problem) {
    auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const auto records = graph::csvRecords(bytes);
    if (!records)
        return fail(QStringLiteral("a quoted field is not closed"));
    if (records->isEmpty() || records->first() != columns())
        return fail(QStringLiteral("the header row is not the summary's"));
    QVector<Row> rows;
    for (qsizetype i = 1; i < records->size(); ++i) {
        const QStringList& f = records->at(i);
        // Made only for a failure: a day file has thousands of rows.
        const auto where = [i] { return QStringLiteral("row %1: ").arg(i + 1); };
        if (f.size() != columns().size())
            return fail(where() + QStringLiteral("%1 fields, not %2").arg(f.size()).arg(columns().size()));
        Row r;
        const auto time = readUtcTime(f.at(0));
        if (!time)
            return fail(where() + QStringLiteral("time '%1' does not read").arg(f.at(0)));
        r.timeUtc = *time;
        r.file = f.at(1);
        if (!f.at(2).isEmpty()) {
            r.kind = quality::kindFromName(f.at(2));
            if (!r.kind)
                return fail(where() + QStringLiteral("kind '%1' is not known").arg(f.at(2)));
        }
        int c = 3;
        for (Member m : kNumbers) {
            const QString& text = f.at(c++);
            if (text.isEmpty())
                continue;
            const auto v = readFinite(text);
            if (!v)
                return fail(where() + QStringLiteral("'%1' is not a number").arg(text));
            r.*m = *v;
        }
        const auto result = quality::resultFromName(f.at(c++));
        if (!result)
            return fail(where() + QStringLiteral("result '%1' is not known").arg(f.at(c - 1)));
        r.result = *result;
        const QString flags = f.at(c);
        if (!flags.isEmpty())
            for (const QString& name : flags.split(kFlagSeparator))
                r.flags.append({name, quality::generalReason(name)});
        rows.append(r);
    }
    return rows;
}

std::optional<QVector<Row>> readDayFile(const QString& path, QString* problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = file.errorString();
        return std::nullopt;
    }
    return parseDayCsv(file.readAll(), problem);
}

void writeDayFile(const QString& path, const QVector<Row>& rows) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Cannot make the folder '%1'").arg(folder));
    const QByteArray bytes = dayCsv(rows);
    QSaveFile file(path);
    // Unbuffered, so that a write the disk cuts short fails here rather than committing a part.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw FileError(QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
}

QVector<Row> withRow(QVector<Row> rows, const Row& row) {
    for (Row& r : rows)
        if (r.file == row.file) {
            r = row;
            return rows;
        }
    rows.append(row);
    return rows;
}

} // namespace fc::summary
