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
    return 0;
}

namespace {

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("No such file or directory: '%1' (%2)").arg(path, file.errorString()));
    return splitFileLines(file.readAll());
}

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
    for (int i = firstDataLine(lines); i < lines.size(); ++i) {
        if (damaged(lines.at(i)))
            throw ValueError(QStringLiteral("line %1 of '%2' holds NUL bytes: the file was cut off while it "
                                            "was written")
                                 .arg(i + 1)
                                 .arg(QFileInfo(path).fileName()));
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() < 6)
            throw IndexError(QStringLiteral("list index out of range: line %1 of '%2' holds %3 of 6 fields")
                                 .arg(i + 1)
                                 .arg(QFileInfo(path).fileName())
                                 .arg(fields.size()));
        for (int c = 0; c < 6; ++c)
            columns[c].append(fields.at(c));
    }
    return {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5]};
}

RawColumns readRawColumns(const QString& path) {
    if (!path.contains(QStringLiteral("raw")))
        throw ValueError(QStringLiteral("not a single-spectrum file: '%1'").arg(path));
    const QStringList lines = readLines(path);
    QStringList wavelength, irradiance;
    int skipped = 0, firstSkipped = 0;
    for (int i = firstDataLine(lines); i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        // A line without a readable second field is left out whole: keeping its wavelength would pair
        // every later wavelength with the value of the line before it.
        const QString value = fields.size() >= 2 ? withoutLineEnd(fields.at(1)) : QString();
        bool usable = fields.size() >= 2 && !damaged(lines.at(i));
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
    }
    if (skipped > 0)
        ErrorLog::warning(
            QStringLiteral("%1: skipped %2 data line(s) without a readable irradiance, first at "
                           "line %3")
                .arg(QFileInfo(path).fileName())
                .arg(skipped)
                .arg(firstSkipped));
    return {wavelength, irradiance};
}

std::optional<RsbColumns> parseRsbFile(const QString& path) {
    try {
        return readRsbColumns(path);
    } catch (const std::exception& e) {
        ErrorLog::error(errorText(e));
    }
    return std::nullopt;
}

std::optional<RawColumns> parseRawFile(const QString& path) {
    try {
        return readRawColumns(path);
    } catch (const std::exception& e) {
        ErrorLog::error(errorText(e));
    }
    return std::nullopt;
}

} // namespace fc
