/*
 * Works out a file's kind from its name, the variable labels for that kind, and a display date
 * from the file's first two lines. No file is opened here: the caller passes the path and the
 * lines. Input that does not fit gives Unknown, an empty list or nothing.
 */
#include "logic/datasources.h"

#include "base/numberform.h"

#include <array>

namespace fc::graph {

FileKind fileKind(const QString& path) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.contains(QLatin1String("rsb")))
        return FileKind::ShadowBand;
    if (name.contains(QLatin1String("raw")))
        return FileKind::SingleSpectrum;
    return FileKind::Unknown;
}

QStringList variableLabels(FileKind kind) {
    switch (kind) {
    case FileKind::ShadowBand:
        return {QStringLiteral("GHI"), QStringLiteral("DHI-"), QStringLiteral("DHI"), QStringLiteral("DHI+"),
                QStringLiteral("DNI")};
    case FileKind::SingleSpectrum:
        return {QStringLiteral("Spectral Irradiance")};
    case FileKind::Unknown:
        break;
    }
    return {};
}

std::optional<QString> dateTimeText(const QString& firstLine, const QString& secondLine) {
    static const std::array<const char*, 12> months = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                                       "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
    const int dateStart = firstLine.indexOf(QLatin1Char(' '));
    const int timeStart = secondLine.indexOf(QLatin1Char(' '));
    if (dateStart < 0 || timeStart < 0)
        return std::nullopt;
    // The value starts after the line's first space, so the label before it must hold none.
    const QString date = firstLine.mid(dateStart + 1);
    const QString time = secondLine.mid(timeStart + 1);
    if (date.size() < 10 || time.size() < 5)
        return std::nullopt;
    const auto month = readInteger(date.left(2));
    if (!month || *month < 1 || *month > 12 || !date.at(0).isDigit() || !date.at(1).isDigit())
        return std::nullopt;
    // Positions count from 0: in "03/07/2019" the day starts at 3 and the year at 6.
    return QLatin1String(months[*month - 1]) + date.mid(3, 2) + QStringLiteral(", ") + date.mid(6, 4) +
           QStringLiteral(" - ") + time.left(2) + QLatin1Char(':') + time.mid(3, 2) + QStringLiteral(" UTC");
}

} // namespace fc::graph
