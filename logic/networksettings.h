// The station's place in a group's network: Settings/network.txt (station name, upload on or off, the
// rclone remote, the upload interval, the metrics folder) in the settings file's "key = value" form,
// its checks, and its crash-safe writing. A station without the file runs with the defaults: upload
// off, metrics in the program directory.
#pragma once

#include "base/directories.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace fc {

inline const QString kNetworkFile = folders::kSettings + QStringLiteral("/network.txt");

struct NetworkSettings {
    QString stationName; // empty: the host name (see effectiveStationName)
    bool uploadEnabled = false;
    QString uploadRemote; // an rclone remote and path, "archive:stations"
    int uploadIntervalMin = 10;
    QString metricsFolder; // empty: the program directory

    bool operator==(const NetworkSettings&) const = default;
};

// The five keys in the order the file is written.
const QStringList& networkKeys();

// The texts of the file, one per key, as the settings page edits them.
struct NetworkTexts {
    QString stationName, uploadEnabled, uploadRemote, uploadIntervalMin, metricsFolder;
};

// Each check returns true for an invalid text, as the settings page's error flags hold it.
// The station name becomes one path segment on the remote: letters, digits, ".", "_" and "-", no "..".
// Empty is valid (the host name is used).
bool stationNameInvalid(const QString& text);
// rclone reads an argument that begins with "-" as an option, whatever its position.
bool uploadRemoteInvalid(const QString& text);
// Upload switched on ("True") without a remote to send to.
bool remoteMissing(const QString& enabledText, const QString& remoteText);
// Whole minutes, 1 to 1440.
bool uploadIntervalInvalid(const QString& text);
// Empty (the program directory) or an absolute path.
bool metricsFolderInvalid(const QString& text);

// The station name used on the remote and in the metrics: the configured one, or else the host name
// made into one valid segment (other characters become "-").
QString effectiveStationName(const NetworkSettings& settings, const QString& hostName);

// Reads the file's text; a missing key or an invalid value takes that key's default, and each such key
// is named in `problems` (when given) so the caller can log it.
NetworkSettings parseNetworkSettings(const QByteArray& bytes, QStringList* problems = nullptr);
NetworkTexts networkTexts(const NetworkSettings& settings);
// Null when a text is invalid.
std::optional<NetworkSettings> networkSettingsFromTexts(const NetworkTexts& texts);
QByteArray networkFileBytes(const NetworkSettings& settings);

// The file in the program directory: the defaults when it does not exist (no error); a damaged value
// is logged at WARNING and replaced by its default.
NetworkSettings readNetworkSettings(const ProgramDir& dir);
// Crash-safe (written aside and renamed). Throws FileError.
void writeNetworkSettings(const ProgramDir& dir, const NetworkSettings& settings);

} // namespace fc
