// The dashboard's time texts: validation of "HH:MM" fields, the zone switch between UTC and the
// PC's local time, and reading a field as a moment of the current UTC day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace fc {

// The placeholder a time field shows until the operator types into it.
inline const QString kTimePlaceholder = QStringLiteral("hh:mm");

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int minutesOfDay() const { return hour * 60 + minute; }
};

// Exactly five characters, ':' third, hours 0-23 and minutes 0-59. "07:30" and "00:00" are
// valid, "7:30" and "24:00" are not.
std::optional<TimeOfDay> parseTimeField(const QString& text);
inline bool isValidTimeField(const QString& text) {
    return parseTimeField(text).has_value();
}

// Hours from the first two characters and minutes from the fourth and fifth, as the scheduler
// reads a field; throws ValueError when they do not read as numbers.
TimeOfDay readTimeField(const QString& text);

// "HH:MM" of a time of day shifted by `offsetSeconds`, wrapping around midnight.
QString shiftTimeText(const TimeOfDay& t, int offsetSeconds);

// The field's time of day on `todayUtc`, seconds 0. When the field shows local time the local
// offset is taken off and the result is put back on `todayUtc` keeping only its hour and minute.
QDateTime fieldMomentUtc(const QString& text, const QDate& todayUtc, bool fieldShowsUtc,
                         int localOffsetSeconds);

// A UTC moment as the field shows it: "%H:%M" in UTC, or in local time when the field shows local.
QString fieldTextFor(const QDateTime& utc, bool fieldShowsUtc, int localOffsetSeconds);

// The MEASURE button rule.
struct MeasureRuleInputs {
    QString buttonText;  // "MEASURE" or "STOP"
    QString kx929Status; // dashboard status text of the spectroradiometer
    bool runWithRsb = false;
    QString rsbStatus;
    bool measureIntervals = false;
    bool invalidInput = true;
};
bool measureButtonEnabled(const MeasureRuleInputs& in);

// Why the MEASURE rule keeps the button disabled, one sentence per reason in the rule's order, in
// the operator's words; empty when the rule enables it. `invalidFields` names the schedule fields
// that hold no valid time ("Starts at", "Intervals", "Ends at").
QStringList measureBlockedReasons(const MeasureRuleInputs& in, const QStringList& invalidFields);

} // namespace fc
