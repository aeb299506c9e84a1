// The error log "errorLog.log" in the program directory: appended records of
// "%m/%d/%Y %I:%M:%S %p - LEVEL: message".
#pragma once

#include <QDateTime>
#include <QString>

namespace fc {

class ErrorLog {
public:
    enum class Level { Debug, Info, Warning, Error, Critical };

    // Sets the file that later records go to; until then records go to standard error only.
    static void configure(const QString& filePath);
    static bool isConfigured();
    static QString filePath();

    static void write(Level level, const QString& message);
    static void error(const QString& message) { write(Level::Error, message); }
    static void warning(const QString& message) { write(Level::Warning, message); }
    static void info(const QString& message) { write(Level::Info, message); }

    // One record without its line end, e.g. "03/07/2026 02:05:09 PM - ERROR: text".
    static QString formatRecord(const QDateTime& localTime, Level level, const QString& message);
    static QString levelName(Level level);
};

} // namespace fc
