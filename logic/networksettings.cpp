/*
 * Turns the text of the station's network settings into a checked NetworkSettings and back.
 * Reading lays the file's values over the defaults while both are still text, drops those that
 * fail their check, and converts the result in networkSettingsFromTexts. Writing runs the other
 * way, from networkTexts through networkFileBytes to the file. The checks look at one text each,
 * apart from remoteMissing, which needs two and so runs after the others when a file is read.
 */
#include "logic/networksettings.h"

#include "base/errorlog.h"
#include "base/preferences.h"
#include "base/runstate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace fc {

namespace {
const QString kStation = QStringLiteral("station_name");
const QString kEnabled = QStringLiteral("upload_enabled");
const QString kRemote = QStringLiteral("upload_remote");
const QString kInterval = QStringLiteral("upload_interval_min");
const QString kMetrics = QStringLiteral("metrics_folder");

constexpr int kLongestInterval = 24 * 60;

// Covers the codes below 0x20 and DEL. A line break inside a value would otherwise split its "key
// = value" line when the file is written.
bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// The match is exact and case-sensitive: "true" and "1" are invalid.
bool booleanInvalid(const QString& text) {
    return text != QLatin1String("True") && text != QLatin1String("False");
}
} // namespace

// The order matters beyond the look of the file: networkFileBytes pairs these keys with its values
// by index.
const QStringList& networkKeys() {
    static const QStringList keys{kStation, kEnabled, kRemote, kInterval, kMetrics};
    return keys;
}

// The pattern lets dots through, so "." and anything holding ".." are refused separately; "lab.2"
// passes, "a..b" does not.
bool stationNameInvalid(const QString& text) {
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9._-]*$"));
    return !segment.match(text).hasMatch() || text == QLatin1String(".") ||
           text.contains(QLatin1String(".."));
}

// An empty remote passes here, since it is valid while upload is off; remoteMissing judges the two
// together.
bool uploadRemoteInvalid(const QString& text) {
    return text.startsWith(u'-') || text.trimmed() != text || hasControlCharacter(text);
}

// toInt accepts a plus sign and surrounding white space, hence the separate tests for them. "1440"
// passes; "0", "1441" and "+10" do not.
bool uploadIntervalInvalid(const QString& text) {
    bool ok = false;
    const int minutes = text.toInt(&ok);
    return !ok || text.trimmed() != text || text.startsWith(u'+') || minutes < 1 ||
           minutes > kLongestInterval;
}

bool remoteMissing(const QString& enabledText, const QString& remoteText) {
    return enabledText == QLatin1String("True") && remoteText.isEmpty();
}

bool metricsFolderInvalid(const QString& text) {
    return hasControlCharacter(text) || (!text.isEmpty() && !QDir::isAbsolutePath(text));
}

QString effectiveStationName(const NetworkSettings& settings, const QString& hostName) {
    if (!settings.stationName.isEmpty())
        return settings.stationName;
    // Dots are replaced here too, although a configured name may hold them: "lab.pc 1" becomes
    // "lab-pc-1".
    QString name;
    for (const QChar c : hostName)
        name += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'_' || c == u'-' ? c : QChar(u'-');
    return name.isEmpty() ? QStringLiteral("station") : name;
}

NetworkTexts networkTexts(const NetworkSettings& s) {
    return {s.stationName, pyBool(s.uploadEnabled), s.uploadRemote, QString::number(s.uploadIntervalMin),
            s.metricsFolder};
}

std::optional<NetworkSettings> networkSettingsFromTexts(const NetworkTexts& t) {
    if (stationNameInvalid(t.stationName) || booleanInvalid(t.uploadEnabled) ||
        uploadRemoteInvalid(t.uploadRemote) || uploadIntervalInvalid(t.uploadIntervalMin) ||
        metricsFolderInvalid(t.metricsFolder) || remoteMissing(t.uploadEnabled, t.uploadRemote))
        return std::nullopt;
    // Converted after the checks have passed, so toInt cannot fail here.
    return NetworkSettings{t.stationName, t.uploadEnabled == QLatin1String("True"), t.uploadRemote,
                           t.uploadIntervalMin.toInt(), t.metricsFolder};
}

NetworkSettings parseNetworkSettings(const QByteArray& bytes, QStringList* problems) {
    const QHash<QString, QString> table = parseSettingsText(bytes);
    const NetworkSettings defaults;
    NetworkTexts texts = networkTexts(defaults);
    // Leaves the default text in place when the key is absent or its value invalid; only the
    // invalid value is reported.
    const auto take = [&](const QString& key, QString& text, bool (*invalid)(const QString&)) {
        if (!table.contains(key))
            return;
        if (invalid(table.value(key))) {
            if (problems)
                *problems << key;
            return;
        }
        text = table.value(key);
    };
    take(kStation, texts.stationName, stationNameInvalid);
    take(kEnabled, texts.uploadEnabled, booleanInvalid);
    take(kRemote, texts.uploadRemote, uploadRemoteInvalid);
    take(kInterval, texts.uploadIntervalMin, uploadIntervalInvalid);
    take(kMetrics, texts.metricsFolder, metricsFolderInvalid);
    // Runs after the single checks because it needs both final texts. Upload is switched off, as
    // there is no remote to fall back on.
    if (remoteMissing(texts.uploadEnabled, texts.uploadRemote)) {
        if (problems)
            *problems << kRemote;
        texts.uploadEnabled = pyBool(false);
    }
    // The dereference relies on every text being a default or having passed its check, with the
    // missing remote settled above. A new default must therefore pass its own check.
    return *networkSettingsFromTexts(texts);
}

QByteArray networkFileBytes(const NetworkSettings& settings) {
    const NetworkTexts t = networkTexts(settings);
    const QString values[] = {t.stationName, t.uploadEnabled, t.uploadRemote, t.uploadIntervalMin,
                              t.metricsFolder};
    QByteArray bytes;
    for (int i = 0; i < networkKeys().size(); ++i)
        bytes += (networkKeys()[i] + QStringLiteral(" = ") + values[i]).toUtf8() + "\r\n";
    return bytes;
}

NetworkSettings readNetworkSettings(const ProgramDir& dir) {
    if (!QFileInfo::exists(dir.path(kNetworkFile)))
        return {};
    QStringList problems;
    NetworkSettings settings;
    // A failed read gives the full defaults and one warning, never a partly filled result.
    try {
        settings = parseNetworkSettings(readProgramFile(dir, kNetworkFile), &problems);
    } catch (const std::exception&) {
        ErrorLog::warning(QStringLiteral("%1 could not be read; the defaults are used").arg(kNetworkFile));
        return {};
    }
    for (const QString& key : problems)
        ErrorLog::warning(
            QStringLiteral("%1: the value of %2 is not valid; its default is used").arg(kNetworkFile, key));
    return settings;
}

// The values are written as given, without a check; settings obtained from
// networkSettingsFromTexts have already passed one.
void writeNetworkSettings(const ProgramDir& dir, const NetworkSettings& settings) {
    writeProgramFileAtomically(dir, kNetworkFile, networkFileBytes(settings));
}

} // namespace fc
