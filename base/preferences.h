// The settings store: one process-wide table of named values, loaded from Settings/settings.txt
// (falling back to Settings/default.txt as a whole), read by every subsystem under one lock, and
// written back by the settings writer.
#pragma once

#include "base/directories.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace fc {

// The 33 keys of the settings file in the order the writer writes them.
const QStringList& settingsKeys();

// "key = value" lines, CR LF or LF; a later key replaces an earlier one. A line without " ="
// becomes a key of the whole line, which matches nothing.
QHash<QString, QString> parseSettingsText(const QByteArray& bytes);

// Converts the parsed table into typed store values; throws KeyError or ValueError when a key is
// missing or a conversion fails.
QVariantHash convertSettings(const QHash<QString, QString>& table);

// What the settings page hands to the writer.
struct SettingsPageValues {
    QString port;         // "None" when the selector shows "- Select -"
    int nsIndex = 0;      // 0 N, 1 S
    QString latitudeText; // field text without the sign
    int ewIndex = 0;      // 0 E, 1 W
    QString longitudeText;
    bool useGps = false;
    bool timeSync = false;
    QString edgeAngle;
    std::array<QString, 6> coefficientTexts{"0", "0", "0", "0", "0", "0"};
    QString coefficients = QStringLiteral("0,0,0,0,0,0");
    // The text-transfer build's measurement-box section; unset keys are written as loaded.
    std::optional<QString> boxNetworkType, boxNetwork, boxPassword, boxAddress, boxPort;
};

// A settings.txt that exists but could not be used: why, and where it was kept.
struct DamagedSettings {
    QString reason; // what could not be read ("Settings/settings.txt: key C1: ...")
    QString keptAs; // absolute path of the file moved aside; the original path when it could not be moved
};

// The name the damaged file is kept under, beside it: "settings.txt.damaged-20261216-004102Z".
QString damagedSettingsName(const QDateTime& utc);

class Preferences {
public:
    static Preferences& instance();

    // Loads the store from the program directory (settings.txt, else default.txt, then timezones.txt).
    // Throws FileError/KeyError/ValueError when default.txt or timezones.txt cannot be used. A
    // settings.txt that exists but cannot be used is moved aside under damagedSettingsName(nowUtc),
    // logged at WARNING and left in damagedSettings() for the window to tell the operator.
    void init(const ProgramDir& dir, const QDateTime& nowUtc = QDateTime::currentDateTimeUtc());
    // What the last init found wrong with settings.txt; nothing when it was used or missing.
    std::optional<DamagedSettings> damagedSettings() const;

    // Replaces the whole store (tests, and the loader itself).
    void replace(const QVariantHash& values, const QStringList& timezones);

    QVariant value(const QString& key) const;
    QString text(const QString& key) const;
    int integer(const QString& key) const;
    double real(const QString& key) const;
    bool flag(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    QVariantHash snapshot() const;
    QStringList timezoneArray() const;

    // The settings file as the writer lays it out: 33 lines of "key = value" CR LF.
    QByteArray settingsFileBytes(const SettingsPageValues& page) const;

    // Writes Settings/settings.txt atomically and updates the store from the page. Throws FileError.
    void save(const ProgramDir& dir, const SettingsPageValues& page);

private:
    Preferences() = default;
    mutable QMutex mutex_;
    QVariantHash values_;
    QStringList timezones_;
    std::optional<DamagedSettings> damaged_;
};

// Boolean values as the settings file writes them.
inline QString pyBool(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace fc
