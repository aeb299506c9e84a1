/*
 * Appends timestamped records to one process-wide file, or prints them to standard error while no
 * path is set or the file cannot be opened. The path is shared state behind a mutex, which the
 * public functions that touch it take. A record is formatted before the lock is taken, and the
 * lock is then held until it is written, so records from several threads do not mix.
 */
#include "base/errorlog.h"

#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace fc {

namespace {
QMutex& logMutex() {
    static QMutex m;
    return m;
}
// Hands out an unguarded reference, so the caller must hold logMutex().
QString& logPath() {
    static QString p;
    return p;
}
} // namespace

void ErrorLog::configure(const QString& filePath) {
    QMutexLocker lock(&logMutex());
    logPath() = filePath;
}

bool ErrorLog::isConfigured() {
    QMutexLocker lock(&logMutex());
    return !logPath().isEmpty();
}

QString ErrorLog::filePath() {
    QMutexLocker lock(&logMutex());
    return logPath();
}

QString ErrorLog::levelName(Level level) {
    switch (level) {
    case Level::Debug:
        return QStringLiteral("DEBUG");
    case Level::Info:
        return QStringLiteral("INFO");
    case Level::Warning:
        return QStringLiteral("WARNING");
    case Level::Error:
        return QStringLiteral("ERROR");
    case Level::Critical:
        return QStringLiteral("CRITICAL");
    }
    return QStringLiteral("ERROR");
}

QString ErrorLog::formatRecord(const QDateTime& localTime, Level level, const QString& message) {
    // The C locale keeps "AM"/"PM" whatever language the station PC runs in.
    const QString stamp = QLocale::c().toString(localTime, QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    return stamp + QStringLiteral(" - ") + levelName(level) + QStringLiteral(": ") + message;
}

void ErrorLog::write(Level level, const QString& message) {
    const QString record = formatRecord(QDateTime::currentDateTime(), level, message);
    QMutexLocker lock(&logMutex());
    // Reads logPath() directly because the mutex is not recursive: calling isConfigured() here
    // would deadlock.
    if (logPath().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(record));
        return;
    }
    // Declared after the lock, so the file is flushed and closed before the mutex is released.
    QFile file(logPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(record.toUtf8());
        file.write("\r\n");
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(record));
    }
}

} // namespace fc
