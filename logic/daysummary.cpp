/*
 * Writes and reads the daily table of measurement rows. Writing sorts the rows, builds the whole
 * text in memory and then replaces the file in one step. Reading has one parser, which checks the
 * header, then fills a single row record by record and hands it to a sink; the functions that
 * return a vector are built on it with a sink that copies. Both directions share the column names
 * and one table of numeric members, so those two must stay in step.
 */
#include "logic/daysummary.h"

#include "base/failure.h"
#include "base/numberform.h"
#include "logic/csvreader.h"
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
// These eleven stand for columns() 3 to 13, counted from 0. Writer and reader pair them by order
// alone, so a new numeric column goes into both lists at the same place.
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
std::optional<QDateTime> readUtcTime(std::string_view text) {
    // A 'd' stands for one digit; the other characters must match exactly. Once the shape fits,
    // the fixed offsets below are in range and hold digits, so number() needs no checks of its
    // own.
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != kShape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (kShape[i] == 'd' ? !(c >= '0' && c <= '9') : c != kShape[i])
            return std::nullopt;
    }
    const auto number = [&text](std::size_t from, std::size_t digits) {
        int v = 0;
        for (std::size_t i = from; i < from + digits; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The shape lets through impossible values such as month 13 or 30 February; the validity tests
    // turn them away.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString text(std::string_view cell) {
    return QString::fromUtf8(cell.data(), int(cell.size()));
}

// A view on the cell's bytes, not a copy, so it must not outlive the record. It serves for
// comparing with known names; text() decodes UTF-8 where the cell is kept or shown.
QLatin1String latin1(std::string_view cell) {
    return QLatin1String(cell.data(), int(cell.size()));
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

// apeRange and the flags' reasons are left out, since the file does not hold them. The order of
// the flags counts.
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
    // Eight digits and ".csv" make 12 characters; the length test keeps names with anything extra
    // from matching on their first eight.
    if (fileName.size() != 8 + kSuffix.size() || !fileName.endsWith(kSuffix))
        return std::nullopt;
    const QDate d = QDate::fromString(fileName.left(8), kDayFormat);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QByteArray dayCsv(QVector<Row> rows) {
    // The rows came by value, so the caller's order is untouched. Rows with equal times keep the
    // order they had.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.timeUtc < b.timeUtc; });
    QString out = columns().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const Row& r : std::as_const(rows)) {
        // The Z in the format is plain text, so the time has to be turned into UTC before it is
        // written.
        QStringList fields{r.timeUtc.toUTC().toString(kTimeFormat), graph::csvField(r.file),
                           r.kind ? quality::kindName(*r.kind) : QString()};
        for (Member m : kNumbers)
            fields << cell(r.*m);
        // The names are joined first and quoted as one field. A flag name must not hold ';', as
        // reading splits there.
        fields << quality::resultName(r.result) << graph::csvField(r.flagNames().join(kFlagSeparator));
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

bool streamDayCsv(const QByteArray& bytes, const RowSink& take, QString* problem) {
    auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    // Read in place, cell by cell: a month of day files holds a quarter of a million rows.
    CsvReader table(bytes);
    const auto damaged = [&table, &fail](qsizetype row) {
        return fail(table.unclosed() ? QStringLiteral("a quoted field is not closed")
                                     : QStringLiteral("row %1: a quote inside a field").arg(row));
    };
    // False here means either damage in the first record or a text with no record at all;
    // damaged() tells them apart.
    if (!table.next()) {
        if (table.damaged())
            return damaged(1);
        return fail(QStringLiteral("the header row is not the summary's"));
    }
    const QStringList& names = columns();
    // A reference to the reader's own vector: each next() refills it, so f shows the current
    // record, and cells taken from it earlier are no longer valid.
    const std::vector<std::string_view>& f = table.fields();
    // The sizes are compared first because std::equal walks names for as long as f lasts.
    if (qsizetype(f.size()) != names.size() ||
        !std::equal(f.begin(), f.end(), names.begin(),
                    [](std::string_view cell, const QString& name) { return latin1(cell) == name; }))
        return fail(QStringLiteral("the header row is not the summary's"));
    // One Row serves the whole table, so each turn must set or reset every column's member, or a
    // value would carry over from the row before.
    Row r;
    // The header is row 1. After the loop i is the row where reading stopped: with three good data
    // rows and damage in the fourth, i has gone from 2 to 5.
    qsizetype i = 2;
    for (; table.next(); ++i) {
        // Made only for a failure: a day file has thousands of rows.
        const auto where = [i] { return QStringLiteral("row %1: ").arg(i); };
        if (qsizetype(f.size()) != names.size())
            return fail(where() + QStringLiteral("%1 fields, not %2").arg(f.size()).arg(names.size()));
        const auto time = readUtcTime(f[0]);
        if (!time)
            return fail(where() + QStringLiteral("time '%1' does not read").arg(text(f[0])));
        r.timeUtc = *time;
        r.file = text(f[1]);
        r.kind.reset();
        if (!f[2].empty()) {
            r.kind = quality::kindFromName(latin1(f[2]));
            if (!r.kind)
                return fail(where() + QStringLiteral("kind '%1' is not known").arg(text(f[2])));
        }
        std::size_t c = 3;
        for (Member m : kNumbers) {
            // c moves on before the empty test, so a skipped cell still counts. After the eleven
            // numbers c is 14, the result, and c + 1 is the flags.
            const std::string_view cell = f[c++];
            (r.*m).reset();
            if (cell.empty())
                continue;
            const auto v = readFinite(cell);
            if (!v)
                return fail(where() + QStringLiteral("'%1' is not a number").arg(text(cell)));
            r.*m = *v;
        }
        const auto result = quality::resultFromName(latin1(f[c]));
        if (!result)
            return fail(where() + QStringLiteral("result '%1' is not known").arg(text(f[c])));
        r.result = *result;
        r.flags.clear();
        // Splitting an empty text would give one flag with an empty name, hence the test.
        if (!f[c + 1].empty())
            for (const QString& name : text(f[c + 1]).split(kFlagSeparator))
                r.flags.append({name, quality::generalReason(name)});
        // Called once the whole row has been read. The sink must copy what it wants to keep, since
        // the next turn overwrites r.
        take(r);
    }
    // The loop ends the same way at the end of the text and at damage, so success is known only
    // after this test.
    if (table.damaged())
        return damaged(i);
    return true;
}

std::optional<QVector<Row>> parseDayCsv(const QByteArray& bytes, QString* problem) {
    QVector<Row> rows;
    // Only a size hint: line breaks inside quoted fields or a different line end make it inexact
    // without changing the rows.
    rows.reserve(int(bytes.count('\n')));
    if (!streamDayCsv(
            bytes, [&rows](const Row& r) { rows.append(r); }, problem))
        return std::nullopt;
    // Rows gathered before a failure are dropped above; a caller gets the whole table or nothing.
    return rows;
}

namespace {

std::optional<QByteArray> fileBytes(const QString& path, QString* problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

std::optional<QVector<Row>> readDayFile(const QString& path, QString* problem) {
    const auto bytes = fileBytes(path, problem);
    return bytes ? parseDayCsv(*bytes, problem) : std::nullopt;
}

bool streamDayFile(const QString& path, const RowSink& take, QString* problem) {
    const auto bytes = fileBytes(path, problem);
    return bytes && streamDayCsv(*bytes, take, problem);
}

void writeDayFile(const QString& path, const QVector<Row>& rows) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Cannot make the folder '%1'").arg(folder));
    const QByteArray bytes = dayCsv(rows);
    // Until commit() succeeds, an existing file at the path keeps its old content.
    QSaveFile file(path);
    // Unbuffered, so that a write the disk cuts short fails here rather than committing a part.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw FileError(QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
}

// The file name is the key: the first match is overwritten in place. A new row goes at the end
// whatever its time, as dayCsv sorts on writing.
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
