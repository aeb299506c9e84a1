/*
 * Reads tab-separated spectrum files into columns of text, keeping the file line each row came
 * from. The lines are split first, firstDataLine then finds where the header ends, and a reader
 * collects the fields. The shadow-band reader throws at the first bad row, while the raw reader
 * leaves bad rows out and logs one warning. firstUnplottableLine runs the same readers and turns a
 * failure into a line and a problem to show; the two parse functions log it and return nothing.
 */
#include "logic/spectrumreaders.h"

#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/numberform.h"

#include <QFile>
#include <QFileInfo>

namespace fc {

QStringList splitFileLines(const QByteArray& bytes) {
    // Read whole: a power cut leaves runs of NUL bytes, and the lines after them are still data.
    QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    // The pair has to be replaced before the single \r: the other way round, each \r\n would
    // become two line ends and the line numbers reported later would be wrong.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    int start = 0;
    while (start < text.size()) {
        const int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        // The line end stays on the line, so the last field of a row carries it. "a\nb" gives
        // "a\n" and "b", and a closing line end adds no empty line.
        lines.append(text.mid(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

int firstDataLine(const QStringList& lines) {
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int tab = line.indexOf(QLatin1Char('\t'));
        double v = 0.0;
        if (readNumber(tab < 0 ? line : line.left(tab), &v))
            return i;
    }
    // Without any numeric first field the readers start at the top and treat every line as data.
    return 0;
}

namespace {

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("No such file or directory: '%1' (%2)").arg(path, file.errorString()));
    return splitFileLines(file.readAll());
}

// A reader's failure that names the file line it stopped at, so that a check can tell the operator;
// it is still the IndexError or ValueError the error log names.
template <class Kind> class LineFailure : public Kind {
public:
    // As a default argument, current() is evaluated where the failure is thrown, so the location
    // names the reader's line and not this constructor.
    LineFailure(BadDataLine bad, const QString& message,
                std::source_location where = std::source_location::current())
        : Kind(message, where), bad(std::move(bad)) {}
    BadDataLine bad;
};

bool damaged(const QString& line) {
    return line.contains(QChar(0));
}

QString withoutLineEnd(QString field) {
    while (field.endsWith(QLatin1Char('\n')) || field.endsWith(QLatin1Char('\r')))
        field.chop(1);
    return field;
}

} // namespace

RsbColumns readRsbColumns(const QString& path) {
    const QStringList lines = readLines(path);
    QStringList columns[6];
    QVector<int> lineNumbers;
    const QString name = QFileInfo(path).fileName();
    const auto where = [&](const BadDataLine& bad) {
        return QStringLiteral("line %1 of '%2' %3").arg(bad.line).arg(name, bad.problem);
    };
    for (int i = firstDataLine(lines); i < lines.size(); ++i) {
        // Tested before the field count, so that a row of NUL bytes is reported as a cut-off file
        // and not as one with too few fields.
        if (damaged(lines.at(i))) {
            const BadDataLine bad{
                i + 1, QStringLiteral("holds NUL bytes: the file was cut off while it was written")};
            throw LineFailure<ValueError>(bad, where(bad));
        }
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        // A blank line splits into one field and so fails here as well; fields after the sixth are
        // ignored.
        if (fields.size() < 6) {
            const BadDataLine bad{i + 1, QStringLiteral("holds %1 of 6 fields").arg(fields.size())};
            throw LineFailure<IndexError>(bad, QStringLiteral("list index out of range: ") + where(bad));
        }
        for (int c = 0; c < 6; ++c)
            columns[c].append(fields.at(c));
        lineNumbers.append(i + 1);
    }
    return {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], lineNumbers};
}

RawColumns readRawColumns(const QString& path) {
    if (!path.contains(QStringLiteral("raw")))
        throw ValueError(QStringLiteral("not a single-spectrum file: '%1'").arg(path));
    const QStringList lines = readLines(path);
    QStringList wavelength, irradiance;
    QVector<int> lineNumbers;
    int skipped = 0, firstSkipped = 0;
    for (int i = firstDataLine(lines); i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        // A line without a readable second field is left out whole: keeping its wavelength would pair
        // every later wavelength with the value of the line before it.
        const QString value = fields.size() >= 2 ? withoutLineEnd(fields.at(1)) : QString();
        bool usable = fields.size() >= 2 && !damaged(lines.at(i));
        // With textTransfer() on, a value is kept even when it is not a number, and only a missing
        // second field or a NUL byte drops the line.
        if (!textTransfer()) {
            double v = 0.0;
            usable = usable && readNumber(value, &v);
        }
        if (!usable) {
            if (skipped++ == 0)
                firstSkipped = i + 1;
            continue;
        }
        wavelength.append(fields.at(0));
        irradiance.append(value);
        lineNumbers.append(i + 1);
    }
    if (skipped > 0)
        ErrorLog::warning(
            QStringLiteral("%1: skipped %2 data line(s) without a readable irradiance, first at "
                           "line %3")
                .arg(QFileInfo(path).fileName())
                .arg(skipped)
                .arg(firstSkipped));
    return {wavelength, irradiance, lineNumbers};
}

std::optional<BadDataLine> firstUnplottableLine(const QString& path, bool shadowBand) {
    try {
        QVector<PlotColumn> columns;
        QVector<int> lineNumbers;
        if (shadowBand) {
            const RsbColumns c = readRsbColumns(path);
            columns = {c.wavelength, c.ghi, c.dhiMinus, c.dhi, c.dhiPlus, c.dni};
            lineNumbers = c.lines;
        } else {
            const RawColumns c = readRawColumns(path);
            columns = {c.wavelength, c.irradiance};
            lineNumbers = c.lines;
        }
        if (lineNumbers.isEmpty())
            return BadDataLine{0, QStringLiteral("holds no values")};
        // A curve is drawn up to its first value that does not read: the earliest such entry of any
        // column is the line to name.
        int first = static_cast<int>(lineNumbers.size());
        const PlotColumn* column = nullptr;
        // `first` starts at the row count, so a column that reads to its end is never chosen. The
        // strict comparison names the leftmost column on a tie: readable counts of 10, 7 and 7
        // pick the second column and its eighth row.
        for (const PlotColumn& c : columns)
            if (c.readableCount() < first) {
                first = c.readableCount();
                column = &c;
            }
        if (!column)
            return std::nullopt;
        return BadDataLine{
            lineNumbers.at(first),
            QStringLiteral("holds \"%1\" where a number belongs").arg(column->at(first).trimmed())};
    } catch (const LineFailure<IndexError>& e) {
        return e.bad;
    } catch (const LineFailure<ValueError>& e) {
        return e.bad;
    } catch (const std::exception&) {
        // Failures that carry no line end here, such as a file that does not open. The LineFailure
        // handlers have to stay ahead of this one, or the line number would be lost.
        return BadDataLine{0, QStringLiteral("cannot be read")};
    }
}

// An empty file is not a failure here: it gives columns without rows, while nullopt means that the
// reader threw and the reason is in the error log.
std::optional<RsbColumns> parseRsbFile(const QString& path) {
    try {
        return readRsbColumns(path);
    } catch (const std::exception& e) {
        ErrorLog::error(errorText(e));
    }
    return std::nullopt;
}

// Unusable rows do not lead to nullopt, since the reader skips them; a path without "raw" or a
// file that does not open does.
std::optional<RawColumns> parseRawFile(const QString& path) {
    try {
        return readRawColumns(path);
    } catch (const std::exception& e) {
        ErrorLog::error(errorText(e));
    }
    return std::nullopt;
}

} // namespace fc
