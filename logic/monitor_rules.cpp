/*
 * Holds the decisions behind the connection monitor as functions that take replies and page values
 * and return what to show, do or send; none of them talks to an instrument. The type and band
 * outcomes sort a poll's reply into icon, text and next action, and the remaining functions cover
 * the band's settings: GPS mode, location and clock. For location and clock there is a parser for
 * the band's reply, a comparison and a write command. Field order and signs must agree between
 * parser and command.
 */
#include "logic/monitor_rules.h"

#include "base/dialect.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "logic/replies.h"

namespace fc {

namespace {
// The text-transfer build opens the port with three 1 s pauses before the command is written.
constexpr std::chrono::seconds kTextTransferOpeningPauses{3};
constexpr std::chrono::seconds kClockWriteLead{1};
} // namespace

// None leaves the switch by break and gives an empty name, meaning no icon file.
QString statusIconFile(StatusIcon icon) {
    switch (icon) {
    case StatusIcon::Connected:
        return QStringLiteral("instASelIconWhite.png");
    case StatusIcon::NotConnected:
        return QStringLiteral("instNASelIconWhite.png");
    case StatusIcon::CommError:
        return QStringLiteral("instERRIconWhite.png");
    case StatusIcon::None:
        break;
    }
    return {};
}

QString bandQueryWord(BandQuery query) {
    switch (query) {
    case BandQuery::GpsMode:
        return QStringLiteral("GPM");
    case BandQuery::Location:
        return QStringLiteral("LO");
    case BandQuery::Time:
        return QStringLiteral("TM");
    }
    return {};
}

// Searches through bandQueryWord, so each word is spelt in one place. A new query must be added to
// this list as well as to that switch, or its word will not be found.
std::optional<BandQuery> bandQueryOf(const QString& word) {
    for (BandQuery q : {BandQuery::GpsMode, BandQuery::Location, BandQuery::Time}) {
        if (word == bandQueryWord(q))
            return q;
    }
    return std::nullopt;
}

// The order of the tests is the rule. A failed exchange comes first, whatever the reply text says;
// then the "ERR" reply; then the expected model; anything else is a communication error. "ERR"
// gives no second text, whereas an unexpected reply gives one.
TypeReplyOutcome typeReplyOutcome(const WorkerResult& reply, bool recognised, bool runInProgress,
                                  const QString& dashboardText, bool runWaiting) {
    using A = TypeReplyOutcome::Action;
    if (reply.errorFlag)
        return {StatusIcon::NotConnected, QStringLiteral("Not Connected"), QStringLiteral("Not Connected"),
                A::Lost};
    if (reply.response == QLatin1String("ERR"))
        return {StatusIcon::CommError, QStringLiteral("Communication Error"), std::nullopt, A::Lost};
    if (reply.response == kInstrumentModel) {
        // Recognition goes ahead of everything about runs. After it, "Error" on the dashboard is
        // looked at before runInProgress, so a returning instrument resumes the schedule even if a
        // run is still marked as in progress.
        if (!recognised)
            return {StatusIcon::Connected, QStringLiteral("Recognizing"), QStringLiteral("Recognizing"),
                    A::Recognize};
        if (dashboardText == QLatin1String("Error"))
            return {StatusIcon::Connected, kConnectedStatus, kConnectedStatus, A::ResumeSchedule};
        // Applies only until the dashboard shows "Waiting...". From the next poll on, the test
        // below matches and gives no texts, so the run's own texts are not replaced by
        // "Connected".
        if (runWaiting && dashboardText != QLatin1String("Waiting..."))
            return {StatusIcon::Connected, QStringLiteral("Waiting..."), kConnectedStatus, A::KeepRunState};
        if (dashboardText == QLatin1String("Waiting...") || runInProgress)
            return {StatusIcon::Connected, std::nullopt, std::nullopt, A::KeepRunState};
        return {StatusIcon::Connected, kConnectedStatus, kConnectedStatus, A::Confirm};
    }
    return {StatusIcon::CommError, QStringLiteral("Communication Error"),
            QStringLiteral("Communication Error"), A::Lost};
}

// An empty reply without an error flag means that something is on the port but did not answer as a
// band. Any other text is accepted, and bandConfirmed then decides whether the settings still have
// to be checked.
BandReplyOutcome bandReplyOutcome(const WorkerResult& reply, bool bandConfirmed) {
    using A = BandReplyOutcome::Action;
    if (reply.errorFlag)
        return {StatusIcon::NotConnected, QStringLiteral("Not Connected"), A::Lost};
    if (reply.response == QLatin1String("ERR"))
        return {StatusIcon::CommError, QStringLiteral("Communication Error"), A::Lost};
    if (reply.response.isEmpty())
        return {StatusIcon::NotConnected, QStringLiteral("Incorrect Device"), A::Lost};
    if (bandConfirmed)
        return {StatusIcon::Connected, kConnectedStatus, A::Confirmed};
    return {StatusIcon::Connected, QStringLiteral("Checking Settings"), A::CheckSettings};
}

// Only the field before the first comma counts. When the band's mode already agrees with useGps
// the location is read next; otherwise the mode is switched first. "0,5" with useGps set gives
// SwitchGpsOn. An empty or other first field stops the sequence.
GpsModeAction gpsModeAction(const QString& reply, bool useGps) {
    const QString first = reply.section(u',', 0, 0);
    if (first == QLatin1String("1"))
        return useGps ? GpsModeAction::ReadLocation : GpsModeAction::SwitchGpsOff;
    if (first == QLatin1String("0"))
        return useGps ? GpsModeAction::SwitchGpsOn : GpsModeAction::ReadLocation;
    return GpsModeAction::Stop;
}

// Longitude comes first in the reply: "-10.5,+20.25" gives N 20.25 and W 10.5. The first character
// is taken as the sign and dropped from the number.
BandLocation parseBandLocation(const QString& reply) {
    const QStringList fields = reply.split(u',');
    // Both fields must hold text, because the sign is read from their first character. Fields
    // after the second are ignored.
    if (fields.size() < 2 || fields.at(0).isEmpty() || fields.at(1).isEmpty())
        throw IndexError(QStringLiteral("the shadow band's location reply '%1' lacks a field").arg(reply));
    const QString& lon = fields.at(0);
    const QString& lat = fields.at(1);
    return BandLocation{lat.startsWith(u'+') ? QStringLiteral("N") : QStringLiteral("S"), lat.mid(1),
                        lon.startsWith(u'+') ? QStringLiteral("E") : QStringLiteral("W"), lon.mid(1)};
}

// Latitude and longitude are judged apart, so one good entry on the page survives a bad one. The
// saved text must carry its sign, as its first character is dropped: "-33.5" gives index 1 and
// "33.5".
PageLocation usableLocation(PageLocation page, const QString& savedLatitude, const QString& savedLongitude) {
    const auto readable = [](const QString& text) { return readFinite(text).has_value(); };
    if (!readable(page.latitude)) {
        page.nsIndex = savedLatitude.startsWith(u'-') ? 1 : 0;
        page.latitude = savedLatitude.mid(1);
    }
    if (!readable(page.longitude)) {
        page.ewIndex = savedLongitude.startsWith(u'-') ? 1 : 0;
        page.longitude = savedLongitude.mid(1);
    }
    return page;
}

// A band that was never verified has an invalid time and is not due here. The limit itself counts
// as due.
bool bandRecheckDue(const QDateTime& verifiedAt, const QDateTime& utcNow) {
    return verifiedAt.isValid() &&
           verifiedAt.secsTo(utcNow) >= std::chrono::seconds(kBandRecheckPeriod).count();
}

// Directions are compared first, and a difference there settles it without reading the numbers.
// The values are compared as numbers, not texts, so "20.50" and "20.5" are the same place; there
// is no tolerance.
bool locationDiffers(const BandLocation& band, const PageLocation& page) {
    const QString pageNs = page.nsIndex == 0 ? QStringLiteral("N") : QStringLiteral("S");
    const QString pageEw = page.ewIndex == 0 ? QStringLiteral("E") : QStringLiteral("W");
    if (band.latitudeDir != pageNs || band.longitudeDir != pageEw)
        return true;
    return numberFrom(band.latitude, QStringLiteral("the RSB's latitude")) !=
               numberFrom(page.latitude, QStringLiteral("the settings page's latitude")) ||
           numberFrom(band.longitude, QStringLiteral("the RSB's longitude")) !=
               numberFrom(page.longitude, QStringLiteral("the settings page's longitude"));
}

// Longitude first, in the order parseBandLocation reads. ewIndex 1 with "10.5" and nsIndex 0 with
// "20.25" give "#LO,-10.5,+20.25".
QString locationWriteCommand(const PageLocation& page) {
    return QStringLiteral("#LO,%1%2,%3%4")
        .arg(QChar(page.ewIndex == 0 ? u'+' : u'-'))
        .arg(page.longitude)
        .arg(QChar(page.nsIndex == 0 ? u'+' : u'-'))
        .arg(page.latitude);
}

// The reply runs from year to second: "2026,12,16,00,19,17" is rearranged to "12/16/2026
// 00:19:17". Fields after the sixth are dropped, and the six kept stay as received for the label.
BandTime parseBandTime(const QString& reply) {
    const QStringList fields = reply.split(u',');
    if (fields.size() < 6)
        throw ValueError(QStringLiteral("the shadow band's time reply '%1' lacks a field").arg(reply));
    BandTime t{fields.mid(0, 6), {}};
    const QString text = QStringLiteral("%1/%2/%3 %4:%5:%6")
                             .arg(fields[1], fields[2], fields[0], fields[3], fields[4], fields[5]);
    // Date and time are read apart and joined in UTC: read as the PC's local time, the hour that
    // the local clock skips in spring would not exist.
    const QString dateText = text.section(u' ', 0, 0);
    const QString timeText = text.section(u' ', 1);
    // The padded form is tried first and the form with single digits second, so "3/7/2026" and
    // "4:5:6" read as well. Date and time each choose their form on their own.
    QDate date = QDate::fromString(dateText, QStringLiteral("MM/dd/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(dateText, QStringLiteral("M/d/yyyy"));
    QTime time = QTime::fromString(timeText, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(timeText, QStringLiteral("H:m:s"));
    if (!date.isValid() || !time.isValid())
        throw ValueError(
            QStringLiteral("time data '%1' does not match format '%m/%d/%Y %H:%M:%S'").arg(text));
    t.utc = QDateTime(date, time, Qt::UTC);
    return t;
}

// Shows the fields as the band sent them, so an unpadded "4" stays "4"; the version for a
// QDateTime pads to two digits.
QString bandTimeLabel(const BandTime& t) {
    return QStringLiteral("Current RSB Time & Date:    %1:%2:%3  |  %4/%5/%6")
        .arg(t.fields[3], t.fields[4], t.fields[5], t.fields[1], t.fields[2], t.fields[0]);
}

// toString does not convert between time zones, so `clock` must already be in the zone to be
// shown.
QString bandTimeLabel(const QDateTime& clock) {
    return QStringLiteral("Current RSB Time & Date:    ") + clock.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral("  |  ") + clock.toString(QStringLiteral("MM/dd/yyyy"));
}

std::chrono::seconds bandClockTolerance() {
    if (textTransfer())
        return std::chrono::seconds{2};
    return std::chrono::seconds{5};
}

// A positive offset means the band is ahead. Both limits are exclusive and counted in
// milliseconds: with a tolerance of 5 s, 4999 ms passes and 5000 ms does not.
bool bandClockAcceptable(const QDateTime& band, const QDateTime& utcNow) {
    const qint64 tolerance = std::chrono::milliseconds(bandClockTolerance()).count();
    const qint64 offset = utcNow.msecsTo(band);
    return offset > -tolerance && offset < tolerance;
}

// The time sent lies ahead of now, to allow for the delay until the command is written: 1 s, or 4
// s with text transfer. At 00:19:17 on 16 December 2026 the latter gives
// "#TM,2026,12,16,00,19,21". The lead is added to the full date and time, so it carries correctly
// over midnight.
QString timeWriteCommand(const QDateTime& utcNow) {
    auto lead = kClockWriteLead;
    if (textTransfer())
        lead += kTextTransferOpeningPauses;
    return QStringLiteral("#TM,") +
           utcNow.toUTC().addSecs(lead.count()).toString(QStringLiteral("yyyy,MM,dd,HH,mm,ss"));
}

} // namespace fc
