// The connection monitor's decisions, apart from widgets and workers: what a type reply, a shadow
// band reply and the band's GPS mode, location and clock replies lead to, and the commands that
// bring the band in line.
#pragma once

#include "logic/workerresult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace fc {

enum class StatusIcon { None, Connected, NotConnected, CommError };

// The status text of an instrument that answers, as the dashboard and the settings page show it.
inline const QString kConnectedStatus = QStringLiteral("Connected");

// The three reads of the shadow band check. `RSB_Command` holds the word of the one outstanding
// ("GPM", "LO" or "TM"), and the reply is read as that query's reply.
enum class BandQuery { GpsMode, Location, Time };
QString bandQueryWord(BandQuery query);
// The query a held word names; nothing for any other text (a word is matched whole).
std::optional<BandQuery> bandQueryOf(const QString& word);

// Picture file of a status icon in Images/ (empty for None).
QString statusIconFile(StatusIcon icon);

struct TypeReplyOutcome {
    enum class Action {
        Lost,           // apply the MEASURE rule; forget the instrument unless a run is on; free the link
        Recognize,      // first good reply: read serial number, firmware and coefficients
        ResumeSchedule, // after a failed measurement: MEASURE rule, resume a scheduled run, check the band
        KeepRunState,   // waiting or measuring: MEASURE enabled, check the band
        Confirm,        // MEASURE rule, check the band
    };
    StatusIcon icon = StatusIcon::None;
    std::optional<QString> dashboardText; // unset: leave the text as it is
    std::optional<QString> settingsText;
    Action action = Action::Lost;
};

// The "ST" reply. `recognised` is kx929Connected; a run is in progress while MEASURE reads "STOP";
// `runWaiting`: a scheduled run has a wait armed, so a good reply puts "Waiting..." back after a
// silent poll (the entry is then taken).
TypeReplyOutcome typeReplyOutcome(const WorkerResult& reply, bool recognised, bool runInProgress,
                                  const QString& dashboardText, bool runWaiting = false);

struct BandReplyOutcome {
    enum class Action {
        Lost,          // clear rsbConnectedFlag, restart the poll, MEASURE rule
        Confirmed,     // restart the poll, MEASURE rule, start a restored run that uses the band
        CheckSettings, // compare the reply with the settings
    };
    StatusIcon icon = StatusIcon::None;
    QString text;
    Action action = Action::Lost;
};

// Any read reply of the shadow band ("#GPM", "#LO", "#TM").
BandReplyOutcome bandReplyOutcome(const WorkerResult& reply, bool bandConfirmed);

enum class GpsModeAction { ReadLocation, SwitchGpsOn, SwitchGpsOff, Stop };

// The "#GPM" reply against the "Use GPS Information" box.
GpsModeAction gpsModeAction(const QString& reply, bool useGps);

struct BandLocation {
    QString latitudeDir;  // "N" or "S"
    QString latitude;     // magnitude as the band sent it
    QString longitudeDir; // "E" or "W"
    QString longitude;
};

// "-077.5,+38.9": longitude first. Throws IndexError when a field is missing.
BandLocation parseBandLocation(const QString& reply);

// The page's location: hemisphere indexes (0 N/E, 1 S/W) and the field texts.
struct PageLocation {
    int nsIndex = 0;
    QString latitude;
    int ewIndex = 0;
    QString longitude;
};

// The page's location where each field reads as a number; a field that does not (left red on the
// page, or hidden under GPS) is taken from its saved value ("+39.742"), so the band is never
// compared with, or given, a text nobody can see is wrong.
PageLocation usableLocation(PageLocation page, const QString& savedLatitude, const QString& savedLongitude);

// The hemispheres differ, or a magnitude differs in value. Throws ValueError when a magnitude does
// not read as a number.
bool locationDiffers(const BandLocation& band, const PageLocation& page);

// "#LO,+139.7,-35.6" from the page (longitude first).
QString locationWriteCommand(const PageLocation& page);

struct BandTime {
    QStringList fields; // year, month, day, hour, minute, second as received
    QDateTime utc;
};

// "2026,12,15,05,13,02". Throws ValueError when it does not read as a date and time.
BandTime parseBandTime(const QString& reply);

// "Current RSB Time & Date:    HH:MM:SS  |  MM/DD/YYYY" from the texts as received.
QString bandTimeLabel(const BandTime& t);
// The same from the band's clock as it runs on between replies.
QString bandTimeLabel(const QDateTime& clock);

// How far the band's clock may be off UTC.
std::chrono::seconds bandClockTolerance();

// Strictly inside (utc - tolerance, utc + tolerance).
bool bandClockAcceptable(const QDateTime& band, const QDateTime& utcNow);

// The clock write, taken before the exchange: UTC now + 1 s, plus in the text-transfer build the
// opening cycle's pauses that pass before the command reaches the band.
QString timeWriteCommand(const QDateTime& utcNow);

// Clock writes allowed in one check before the band is reported as not keeping time.
inline constexpr int kMaxClockWritesPerCheck = 3;

// A confirmed band has its GPS mode, location and clock checked again after this long.
inline constexpr std::chrono::hours kBandRecheckPeriod{24};
bool bandRecheckDue(const QDateTime& verifiedAt, const QDateTime& utcNow);

// Band checks that may fail in a row before a restored run that uses the band starts without it
// (each of its measurements then fails as a band failure does, and is tried again at the next entry).
inline constexpr int kMaxFailedBandChecks = 5;

} // namespace fc
