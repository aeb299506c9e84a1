#include "logic/measurementfailure.h"

#include "base/failure.h"

#include <QLocale>

namespace fc {

QString unexpectedFailureText(const std::exception& e, ReplySource source) {
    if (dynamic_cast<const FileError*>(&e))
        return kFilesNotWritten;
    if (dynamic_cast<const ValueError*>(&e) || dynamic_cast<const IndexError*>(&e))
        return source == ReplySource::Band ? kUnreadableBandReply : kUnreadableReading;
    return kUnexpectedEnd;
}

QString bandFailureText(const QString& response) {
    return response.startsWith(QLatin1String("The serial port ")) ? response : kBandNoAnswer;
}

namespace {
// A sentence as a clause after a colon: no "Error: " in front, no full stop, a small first letter
// (names such as "KX-929" and "RSB" keep theirs).
QString asClause(QString text) {
    text = text.trimmed();
    if (text.startsWith(QLatin1String("Error: ")))
        text.remove(0, 7);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.size() > 1 && text.at(0).isUpper() && text.at(1).isLower())
        text[0] = text.at(0).toLower();
    return text;
}
} // namespace

QString failureCause(const QString& response) {
    const QString text = response.trimmed();
    const bool band = text.startsWith(QLatin1String("RSB"));
    if (text.contains(QLatin1String("Timeout")))
        return band ? QStringLiteral("the RSB did not answer in time")
                    : QStringLiteral("the spectroradiometer did not answer in time");
    if (text.contains(QLatin1String("not communicating")))
        return QStringLiteral("the instruments did not answer; check the cable and their power");
    if (text.startsWith(QLatin1String("Decoding Error")))
        return QStringLiteral("the spectroradiometer sent an unreadable reply");
    if (text.startsWith(QLatin1String("Incomplete reply")))
        return QStringLiteral("the spectroradiometer sent an incomplete reading");
    // The port texts name the port and then the remedy: the first part is the cause.
    if (text.startsWith(QLatin1String("The serial port ")))
        return asClause(text.section(QLatin1Char(':'), 0, 0));
    return asClause(text);
}

QString lastFailureLine(const QDateTime& utc, const QString& response) {
    return QStringLiteral("Last measurement failed at %1 UTC: %2")
        .arg(QLocale::c().toString(utc.toUTC().time(), QStringLiteral("HH:mm")), failureCause(response));
}

} // namespace fc
