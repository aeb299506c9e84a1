#include "base/preferences.h"

#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/numberform.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <exception>

namespace fc {

namespace {

enum class Kind { Text, Integer, Real, Boolean };

Kind kindOf(const QString& key) {
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("serial_box_baudrate"), Kind::Integer},
        {QStringLiteral("serial_box_bytesize"), Kind::Integer},
        {QStringLiteral("serial_box_stopbits"), Kind::Integer},
        {QStringLiteral("serial_929_baudrate"), Kind::Integer},
        {QStringLiteral("serial_929_bytesize"), Kind::Integer},
        {QStringLiteral("serial_929_stopbits"), Kind::Integer},
        {QStringLiteral("instBtnNumber"), Kind::Integer},
        {QStringLiteral("showWvlDecimal"), Kind::Boolean},
        {QStringLiteral("rsb_GPS_State"), Kind::Boolean},
        {QStringLiteral("rsb_timeSync"), Kind::Boolean},
        {QStringLiteral("C0"), Kind::Real},
        {QStringLiteral("C1"), Kind::Real},
        {QStringLiteral("C2"), Kind::Real},
        {QStringLiteral("C3"), Kind::Real},
        {QStringLiteral("C4"), Kind::Real},
        {QStringLiteral("C5"), Kind::Real},
    };
    return kinds.value(key, Kind::Text);
}

QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("No such file or directory: '%1'").arg(path));
    return file.readAll();
}

QVariantHash loadSettingsFile(const ProgramDir& dir, const QString& relative) {
    QVariantHash values;
    try {
        values = convertSettings(parseSettingsText(readWhole(dir.path(relative))));
    } catch (const KeyError& e) {
        throw KeyError(QStringLiteral("%1 lacks the key %2").arg(relative, e.message()));
    } catch (const ValueError& e) {
        throw ValueError(QStringLiteral("%1: %2").arg(relative, e.message()));
    }
    values.insert(QStringLiteral("serialNo"), QStringLiteral("unknown"));
    values.insert(QStringLiteral("firmwareV"), QStringLiteral("unknown"));
    return values;
}

// What the store holds when neither settings file can be used: no port, so nothing is polled or
// measured until the operator has chosen one and saved.
QVariantHash fallbackSettings() {
    QHash<QString, QString> table;
    for (const QString& key : settingsKeys())
        table.insert(key, QString());
    for (const char* key :
         {"wifi_networkType", "wifi_network", "serial_box_comport", "serial_929_comport", "rsb_comport"})
        table[QLatin1String(key)] = QStringLiteral("None");
    table[QStringLiteral("serial_box_baudrate")] = QStringLiteral("115200");
    table[QStringLiteral("serial_929_baudrate")] = QStringLiteral("38400");
    for (const char* key : {"serial_box_bytesize", "serial_929_bytesize"})
        table[QLatin1String(key)] = QStringLiteral("8");
    for (const char* key : {"serial_box_stopbits", "serial_929_stopbits", "instBtnNumber"})
        table[QLatin1String(key)] = QStringLiteral("1");
    for (const char* key : {"serial_box_parity", "serial_929_parity"})
        table[QLatin1String(key)] = QStringLiteral("N");
    table[QStringLiteral("rsb_latit")] = QStringLiteral("+0");
    table[QStringLiteral("rsb_longit")] = QStringLiteral("+0");
    for (const char* key : {"rsb_NS", "rsb_EW", "rsb_edgeAngle", "C0", "C1", "C2", "C3", "C4", "C5"})
        table[QLatin1String(key)] = QStringLiteral("0");
    table[QStringLiteral("coefficients")] = QStringLiteral("0,0,0,0,0,0");
    QVariantHash values = convertSettings(table);
    values.insert(QStringLiteral("serialNo"), QStringLiteral("unknown"));
    values.insert(QStringLiteral("firmwareV"), QStringLiteral("unknown"));
    return values;
}

QStringList splitKeepingLineEnds(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        lines << QString::fromLatin1(bytes.constData() + start, end - start);
        start = end;
    }
    return lines;
}

QString storedText(const QVariant& v) {
    if (v.userType() == QMetaType::Bool)
        return pyBool(v.toBool());
    return v.toString();
}

// The keys the settings page decides, with their texts as the file writes them; the store takes
// the same texts, typed. (The measurement-box keys come from the page only in the text-transfer
// build, and only those it set.)
QList<std::pair<QString, QString>> pageSettingTexts(const SettingsPageValues& page) {
    const auto signedText = [](int index, const QString& magnitude) {
        return (index == 1 ? QStringLiteral("-") : QStringLiteral("+")) + magnitude;
    };
    QList<std::pair<QString, QString>> texts{
        {QStringLiteral("serial_929_comport"), page.port},
        {QStringLiteral("rsb_comport"), page.port},
        {QStringLiteral("rsb_latit"), signedText(page.nsIndex, page.latitudeText)},
        {QStringLiteral("rsb_NS"), QString::number(page.nsIndex)},
        {QStringLiteral("rsb_longit"), signedText(page.ewIndex, page.longitudeText)},
        {QStringLiteral("rsb_EW"), QString::number(page.ewIndex)},
        {QStringLiteral("rsb_GPS_State"), pyBool(page.useGps)},
        {QStringLiteral("rsb_timeSync"), pyBool(page.timeSync)},
        {QStringLiteral("rsb_edgeAngle"), page.edgeAngle},
    };
    for (int i = 0; i < 6; ++i)
        texts.append({QStringLiteral("C%1").arg(i), page.coefficientTexts[static_cast<std::size_t>(i)]});
    texts.append({QStringLiteral("coefficients"), page.coefficients});
    if (textTransfer()) {
        const std::pair<const char*, const std::optional<QString>*> box[] = {
            {"wifi_networkType", &page.boxNetworkType},
            {"wifi_network", &page.boxNetwork},
            {"wifi_pwd", &page.boxPassword},
            {"ssh_ipaddr", &page.boxAddress},
            {"serial_box_comport", &page.boxPort}};
        for (const auto& [key, value] : box) {
            if (*value)
                texts.append({QLatin1String(key), **value});
        }
    }
    return texts;
}

// A page text as the store holds it after a save: what loading the written file reads, and 0 for a
// text that no load would take.
QVariant savedValue(const QString& key, const QString& text) {
    switch (kindOf(key)) {
    case Kind::Boolean:
        return text == QLatin1String("True");
    case Kind::Real:
        return readFinite(text).value_or(0.0);
    case Kind::Integer:
        return readInteger(text).value_or(0);
    case Kind::Text:
        break;
    }
    return text;
}

QString reasonOf(const std::exception& e) {
    if (const auto* failure = dynamic_cast<const Failure*>(&e))
        return failure->message();
    return QString::fromLocal8Bit(e.what());
}

// Moves a settings.txt that could not be used out of the way, so the operator's values survive the
// next save (which writes a whole new settings.txt from the defaults) and the next start does not
// report the same file again.
DamagedSettings keepDamagedSettings(const ProgramDir& dir, const QString& relative, const QString& reason,
                                    const QDateTime& nowUtc) {
    const QString path = dir.path(relative);
    const QString folder = QFileInfo(path).absolutePath();
    QString kept = folder + u'/' + damagedSettingsName(nowUtc);
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = folder + u'/' + damagedSettingsName(nowUtc) + QStringLiteral("-%1").arg(n);
    DamagedSettings damaged{reason, kept};
    const QString defaults = folders::kSettings + QStringLiteral("/default.txt");
    if (QFile::rename(path, kept)) {
        ErrorLog::warning(QStringLiteral("The settings file could not be read: %1. It was kept as %2; the "
                                         "values of %3 are in use.")
                              .arg(reason, kept, defaults));
    } else {
        damaged.keptAs = path;
        ErrorLog::warning(QStringLiteral("The settings file could not be read: %1. It could not be moved "
                                         "aside either; the values of %2 are in use.")
                              .arg(reason, defaults));
    }
    return damaged;
}

} // namespace

QString damagedSettingsName(const QDateTime& utc) {
    return QStringLiteral("settings.txt.damaged-") + utc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           u'Z';
}

const QStringList& settingsKeys() {
    static const QStringList keys = {"wifi_networkType",
                                     "wifi_network",
                                     "wifi_pwd",
                                     "ssh_username",
                                     "ssh_password",
                                     "ssh_ipaddr",
                                     "serial_box_comport",
                                     "serial_box_baudrate",
                                     "serial_box_bytesize",
                                     "serial_box_stopbits",
                                     "serial_box_parity",
                                     "serial_929_comport",
                                     "serial_929_baudrate",
                                     "serial_929_bytesize",
                                     "serial_929_stopbits",
                                     "serial_929_parity",
                                     "showWvlDecimal",
                                     "instBtnNumber",
                                     "rsb_comport",
                                     "rsb_latit",
                                     "rsb_NS",
                                     "rsb_longit",
                                     "rsb_EW",
                                     "rsb_GPS_State",
                                     "rsb_timeSync",
                                     "rsb_edgeAngle",
                                     "C0",
                                     "C1",
                                     "C2",
                                     "C3",
                                     "C4",
                                     "C5",
                                     "coefficients"};
    return keys;
}

QHash<QString, QString> parseSettingsText(const QByteArray& bytes) {
    QHash<QString, QString> table;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the text ended with a line end
        if (line.endsWith('\r'))
            line.chop(1);
        // NUL bytes are what a power cut leaves in a file being written: the file is damaged, and the
        // load falls back to default.txt rather than read a cut value.
        if (line.contains('\0'))
            throw ValueError(QStringLiteral("line %1 holds NUL bytes").arg(i + 1));
        const QString text = QString::fromLatin1(line.constData(), line.size());
        const int sep = text.indexOf(QLatin1String(" ="));
        if (sep < 0) {
            table.insert(text, QString());
            continue;
        }
        table.insert(text.left(sep), text.mid(sep + 3));
    }
    return table;
}

QVariantHash convertSettings(const QHash<QString, QString>& table) {
    QVariantHash values;
    for (const QString& key : settingsKeys()) {
        const auto it = table.constFind(key);
        if (it == table.constEnd())
            throw KeyError(QStringLiteral("'%1'").arg(key));
        const QString& raw = it.value();
        switch (kindOf(key)) {
        case Kind::Integer:
            values.insert(key, integerFrom(raw, QStringLiteral("key ") + key));
            break;
        case Kind::Real:
            values.insert(key, numberFrom(raw, QStringLiteral("key ") + key));
            break;
        case Kind::Boolean:
            values.insert(key, raw == QLatin1String("True"));
            break;
        case Kind::Text:
            values.insert(key, raw);
            break;
        }
    }
    return values;
}

Preferences& Preferences::instance() {
    static Preferences store;
    return store;
}

void Preferences::init(const ProgramDir& dir, const QDateTime& nowUtc) {
    // The store is filled whatever fails, so that a station whose settings files are damaged still
    // starts with safe values (no port, nothing to measure with) instead of an empty store; the first
    // failure is then raised for the caller to report.
    std::exception_ptr failure;
    QVariantHash values;
    std::optional<DamagedSettings> damaged;
    const QString settingsFile = folders::kSettings + QStringLiteral("/settings.txt");
    try {
        values = loadSettingsFile(dir, settingsFile);
    } catch (const std::exception& e) {
        // default.txt supplies every value. A missing settings.txt is a station that has never saved;
        // one that exists but cannot be used held the operator's values, and is kept.
        if (QFileInfo(dir.path(settingsFile)).isFile())
            damaged = keepDamagedSettings(dir, settingsFile, reasonOf(e), nowUtc);
        try {
            values = loadSettingsFile(dir, folders::kSettings + QStringLiteral("/default.txt"));
        } catch (const std::exception&) {
            failure = std::current_exception();
            values = fallbackSettings();
        }
    }
    QStringList timezones;
    try {
        timezones =
            splitKeepingLineEnds(readWhole(dir.path(folders::kSettings + QStringLiteral("/timezones.txt"))));
    } catch (const std::exception&) {
        if (!failure)
            failure = std::current_exception();
    }
    replace(values, timezones);
    {
        QMutexLocker lock(&mutex_);
        damaged_ = damaged;
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<DamagedSettings> Preferences::damagedSettings() const {
    QMutexLocker lock(&mutex_);
    return damaged_;
}

void Preferences::replace(const QVariantHash& values, const QStringList& timezones) {
    QMutexLocker lock(&mutex_);
    values_ = values;
    timezones_ = timezones;
}

QVariant Preferences::value(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return values_.value(key);
}

QString Preferences::text(const QString& key) const {
    return storedText(value(key));
}
int Preferences::integer(const QString& key) const {
    return value(key).toInt();
}
double Preferences::real(const QString& key) const {
    return value(key).toDouble();
}
bool Preferences::flag(const QString& key) const {
    return value(key).toBool();
}

void Preferences::setValue(const QString& key, const QVariant& value) {
    QMutexLocker lock(&mutex_);
    values_.insert(key, value);
}

QVariantHash Preferences::snapshot() const {
    QMutexLocker lock(&mutex_);
    return values_;
}

QStringList Preferences::timezoneArray() const {
    QMutexLocker lock(&mutex_);
    return timezones_;
}

QByteArray Preferences::settingsFileBytes(const SettingsPageValues& page) const {
    const QVariantHash loaded = snapshot();
    QHash<QString, QString> out;
    for (const QString& key : settingsKeys())
        out.insert(key, storedText(loaded.value(key)));

    out["serial_929_baudrate"] = QStringLiteral("38400");
    out["serial_929_bytesize"] = QStringLiteral("8");
    out["serial_929_stopbits"] = QStringLiteral("1");
    out["serial_929_parity"] = QStringLiteral("N");
    out["showWvlDecimal"] = QStringLiteral("False");
    out["instBtnNumber"] = QStringLiteral("1");
    for (const auto& [key, text] : pageSettingTexts(page))
        out[key] = text;

    QByteArray bytes;
    for (const QString& key : settingsKeys())
        bytes += (key + QStringLiteral(" = ") + out.value(key)).toLatin1() + "\r\n";
    return bytes;
}

void Preferences::save(const ProgramDir& dir, const SettingsPageValues& page) {
    const QByteArray bytes = settingsFileBytes(page);
    // Written to a temporary file and renamed, so a power cut never leaves half a settings file.
    QSaveFile file(dir.path(folders::kSettings + QStringLiteral("/settings.txt")));
    // Unbuffered, so that a write the disk cuts short is seen here: a buffered save file reports the
    // whole buffer written and commits what reached the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw FileError(QStringLiteral("Could not write '%1': %2").arg(file.fileName(), file.errorString()));

    if (textTransfer()) {
        // This build re-reads the whole store after a save; the instrument's identity is not in the
        // file, so it is carried across the reload instead of falling back to "unknown".
        const QVariant serial = value(QStringLiteral("serialNo"));
        const QVariant firmware = value(QStringLiteral("firmwareV"));
        init(dir);
        setValue(QStringLiteral("serialNo"), serial);
        setValue(QStringLiteral("firmwareV"), firmware);
        return;
    }
    QMutexLocker lock(&mutex_);
    for (const auto& [key, text] : pageSettingTexts(page))
        values_[key] = savedValue(key, text);
}

} // namespace fc
